// The cursor list. It owns its nodes and never its items: callers free what
// they put in, which is why nothing here ever deletes linkdata.
#include "linklist.h"

#include <cstdio>

Linklist::Linklist() : firstlink(nullptr), lastlink(nullptr), curlink(nullptr), accessed(0) {
  Access();
  printf("Linklist library by the Quorvane project\n");
}

Linklist::~Linklist() {
  // Items stay with their owners; only the nodes are ours to release.
  RemoveAll();
}

void Linklist::Add(void* item) {
  ZNLINK* link = new ZNLINK{nullptr, firstlink, item};
  if (firstlink != nullptr) firstlink->prevlink = link;
  firstlink = link;
  if (lastlink == nullptr) lastlink = link;
}

void Linklist::AddAtEnd(void* item) {
  ZNLINK* link = new ZNLINK{lastlink, nullptr, item};
  if (lastlink != nullptr) lastlink->nextlink = link;
  lastlink = link;
  if (firstlink == nullptr) firstlink = link;
}

void Linklist::Access() {
  accessed = 1;
  curlink = firstlink;
}

int Linklist::Loop() {
  if (accessed == 1) {
    // The first Loop of a pass only reports whether there is a first node.
    accessed = 0;
  } else {
    if (curlink == nullptr) return 0;
    curlink = curlink->nextlink;
  }
  return curlink != nullptr ? 1 : 0;
}

void* Linklist::GetData() { return curlink != nullptr ? curlink->linkdata : nullptr; }

ZNLINK* Linklist::Next() {
  if (curlink != nullptr) curlink = curlink->nextlink;
  return curlink;
}

ZNLINK* Linklist::Previous() {
  if (curlink != nullptr) curlink = curlink->prevlink;
  return curlink;
}

void Linklist::GotoLink(ZNLINK* link) { curlink = link; }

ZNLINK* Linklist::GetLink(void* item) {
  for (ZNLINK* link = firstlink; link != nullptr; link = link->nextlink) {
    if (link->linkdata == item) return link;
  }
  return nullptr;
}

void Linklist::RemoveLink(ZNLINK* link) {
  if (link->prevlink != nullptr) link->prevlink->nextlink = link->nextlink;
  if (link->nextlink != nullptr) link->nextlink->prevlink = link->prevlink;
  if (link == firstlink) firstlink = link->nextlink;
  if (link == lastlink) lastlink = link->prevlink;
  if (link == curlink) {
    // Park the cursor so that the next Loop lands on the node that followed:
    // on the neighbour before it, or on the new first node with the pass
    // marked as just accessed, which makes Loop stay put once.
    if (link->prevlink != nullptr) {
      curlink = link->prevlink;
    } else {
      curlink = firstlink;
      accessed = 1;
    }
  }
  delete link;
}

void Linklist::Remove(void* item) {
  ZNLINK* link = GetLink(item);
  if (link != nullptr) RemoveLink(link);
}

void Linklist::RemoveCurrent() {
  if (curlink == nullptr) return;
  RemoveLink(curlink);
}

void Linklist::RemoveAll() {
  // Leaves the list as a new one looks, so a pass afterwards finds nothing.
  ZNLINK* link = firstlink;
  while (link != nullptr) {
    ZNLINK* next = link->nextlink;
    delete link;
    link = next;
  }
  firstlink = nullptr;
  lastlink = nullptr;
  Access();
}
