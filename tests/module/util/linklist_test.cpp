// The cursor list: passes with removals, additions during a pass, searches,
// and that nodes (never items) are the list's to release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "linklist.h"

namespace {

// Items whose addresses are all the list compares.
struct Items {
  int a = 1, b = 2, c = 3, d = 4, e = 5;
};

// One whole pass, Access then Loop until it answers 0.
std::vector<void*> Walk(Linklist& list) {
  std::vector<void*> seen;
  list.Access();
  while (list.Loop()) seen.push_back(list.GetData());
  return seen;
}

// The items from the first end, checked against the chain read backwards, so
// that every test also checks both directions of the links agree.
std::vector<void*> Contents(const Linklist& list) {
  std::vector<void*> forward;
  const ZNLINK* prev = nullptr;
  for (const ZNLINK* link = list.firstlink; link != nullptr; link = link->nextlink) {
    EXPECT_EQ(link->prevlink, prev);
    forward.push_back(link->linkdata);
    prev = link;
  }
  EXPECT_EQ(list.lastlink, prev);
  return forward;
}

class LinklistTest : public ::testing::Test {
 protected:
  // c, b, a from the first end.
  void AddABC() {
    list.Add(&items.a);
    list.Add(&items.b);
    list.Add(&items.c);
  }

  Items items;
  Linklist list;
};

TEST(LinklistBanner, ConstructorPrintsOneLine) {
  ::testing::internal::CaptureStdout();
  { Linklist list; }
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Linklist library by the Quorvane project\n");
}

TEST_F(LinklistTest, EmptyListHasNothingToVisit) {
  EXPECT_EQ(list.Loop(), 0);
  EXPECT_EQ(list.GetData(), nullptr);
  EXPECT_TRUE(Walk(list).empty());
  EXPECT_EQ(list.GetData(), nullptr);
  EXPECT_EQ(list.Loop(), 0);
}

TEST_F(LinklistTest, AddVisitsNewestFirstAndAddAtEndOldestFirst) {
  AddABC();
  EXPECT_EQ(Walk(list), (std::vector<void*>{&items.c, &items.b, &items.a}));
  EXPECT_EQ(list.Loop(), 0) << "an ended pass stays ended";

  Linklist tail;
  tail.AddAtEnd(&items.a);
  tail.AddAtEnd(nullptr);
  tail.AddAtEnd(&items.c);
  EXPECT_EQ(Walk(tail), (std::vector<void*>{&items.a, nullptr, &items.c}));
}

TEST_F(LinklistTest, PassThatRemovesStillVisitsEveryNode) {
  struct Case {
    const char* name;
    std::vector<int*> removeWhenCurrent;
    std::vector<void*> remaining;
  };
  const Case cases[] = {
      {"middle", {&items.b}, {&items.c, &items.a}},
      {"first", {&items.c}, {&items.b, &items.a}},
      {"last", {&items.a}, {&items.c, &items.b}},
      {"first and last", {&items.c, &items.a}, {&items.b}},
      {"every node", {&items.c, &items.b, &items.a}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Linklist walked;
    walked.Add(&items.a);
    walked.Add(&items.b);
    walked.Add(&items.c);

    std::vector<void*> seen;
    walked.Access();
    while (walked.Loop()) {
      void* item = walked.GetData();
      seen.push_back(item);
      for (int* doomed : c.removeWhenCurrent) {
        if (item == doomed) walked.RemoveCurrent();
      }
    }
    EXPECT_EQ(seen, (std::vector<void*>{&items.c, &items.b, &items.a}));
    EXPECT_EQ(Contents(walked), c.remaining);
    EXPECT_EQ(Walk(walked), c.remaining);
    if (c.remaining.empty()) {
      EXPECT_EQ(walked.firstlink, nullptr);
      EXPECT_EQ(walked.lastlink, nullptr);
    }
  }
}

TEST_F(LinklistTest, AdditionsDuringAPassLandOnTheirOwnSideOfTheCursor) {
  AddABC();
  std::vector<void*> seen;
  list.Access();
  while (list.Loop()) {
    seen.push_back(list.GetData());
    if (list.GetData() == &items.c) {
      list.Add(&items.d);       // before the cursor: not this pass
      list.AddAtEnd(&items.e);  // after it: this pass
    }
  }
  EXPECT_EQ(seen, (std::vector<void*>{&items.c, &items.b, &items.a, &items.e}));
  EXPECT_EQ(Contents(list), (std::vector<void*>{&items.d, &items.c, &items.b, &items.a, &items.e}));
}

TEST_F(LinklistTest, RemoveTakesOnlyTheFirstMatchAndIgnoresAbsentItems) {
  list.AddAtEnd(&items.a);
  list.AddAtEnd(&items.b);
  list.AddAtEnd(&items.a);
  ZNLINK* secondA = list.lastlink;

  list.Remove(&items.d);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&items.a, &items.b, &items.a}));

  list.Remove(&items.a);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&items.b, &items.a}));
  EXPECT_EQ(list.lastlink, secondA) << "the node nearer the last end stays";
  EXPECT_EQ(list.GetLink(&items.a), secondA);
}

TEST_F(LinklistTest, CursorMovesAndLeavesTheFrontAsNull) {
  AddABC();
  list.GotoLink(list.GetLink(&items.b));
  EXPECT_EQ(list.GetData(), &items.b);
  EXPECT_EQ(list.Next()->linkdata, &items.a);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);

  list.Access();
  EXPECT_EQ(list.Previous(), nullptr);
  EXPECT_EQ(list.curlink, nullptr);
  EXPECT_EQ(list.GetData(), nullptr);
  EXPECT_EQ(list.Loop(), 0);
  EXPECT_EQ(Contents(list), (std::vector<void*>{&items.c, &items.b, &items.a}));
}

TEST_F(LinklistTest, RemoveCurrentWithoutACurrentNodeDoesNothing) {
  list.RemoveCurrent();  // empty list
  AddABC();
  Walk(list);  // the pass ends with no current node
  list.RemoveCurrent();
  EXPECT_EQ(Contents(list), (std::vector<void*>{&items.c, &items.b, &items.a}));
}

TEST_F(LinklistTest, RemoveAllLeavesAFreshListAndTheItemsAlone) {
  // Heap items: were the list to free one, the sanitizers would say so when
  // the test frees it again.
  auto first = std::make_unique<int>(7);
  auto second = std::make_unique<int>(8);
  list.Add(first.get());
  list.Add(second.get());
  list.Access();
  list.Loop();

  list.RemoveAll();
  EXPECT_EQ(list.firstlink, nullptr);
  EXPECT_EQ(list.lastlink, nullptr);
  EXPECT_EQ(list.curlink, nullptr);
  EXPECT_EQ(list.accessed, 1);
  EXPECT_EQ(list.Loop(), 0);
  EXPECT_TRUE(Walk(list).empty());
  EXPECT_EQ(*first + *second, 15);

  list.AddAtEnd(first.get());
  EXPECT_EQ(Walk(list), (std::vector<void*>{first.get()}));
}

TEST(LinklistLifetime, DestructorReleasesNodesButNotItems) {
  auto item = std::make_unique<int>(42);
  {
    Linklist list;
    for (int i = 0; i < 3; ++i) list.Add(item.get());
    list.AddAtEnd(item.get());
  }
  EXPECT_EQ(*item, 42);
}

}  // namespace
