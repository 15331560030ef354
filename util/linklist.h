// A doubly linked list of untyped item pointers with one built-in cursor.
#ifndef QUORVANE_UTIL_LINKLIST_H
#define QUORVANE_UTIL_LINKLIST_H

struct ZNLINK {
  ZNLINK* prevlink;
  ZNLINK* nextlink;
  void* linkdata;
};

class Linklist {
 public:
  Linklist();
  ~Linklist();
  Linklist(const Linklist&) = delete;
  Linklist& operator=(const Linklist&) = delete;

  void Add(void* item);
  void AddAtEnd(void* item);
  void Access();
  // Access, then GetData after each Loop that returns 1, visits the list front to back.
  int Loop();
  void* GetData();
  ZNLINK* Next();
  ZNLINK* Previous();
  void GotoLink(ZNLINK* link);
  ZNLINK* GetLink(void* item);
  void RemoveLink(ZNLINK* link);
  // Drops only the first node holding item; later duplicates stay.
  void Remove(void* item);
  void RemoveCurrent();
  void RemoveAll();

  ZNLINK* firstlink;
  ZNLINK* lastlink;
  ZNLINK* curlink;
  // While 1, the next Loop stays on curlink instead of advancing, so a pass includes the first
  // node.
  int accessed;
};

#endif  // QUORVANE_UTIL_LINKLIST_H
