#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the views that have gone.
class CountedView : public BView {
 public:
  CountedView(const char* name, int* gone, BRect frame = BRect(0, 0, 9, 9))
      : BView(frame, name, B_FOLLOW_LEFT_TOP, B_WILL_DRAW), fGone(gone) {}
  ~CountedView() override { ++*fGone; }

 private:
  int* fGone;
};

std::vector<std::string> ChildNames(const BView& view) {
  std::vector<std::string> names;
  for (int32 i = 0; i < view.CountChildren(); ++i) names.push_back(view.ChildAt(i)->Name());
  return names;
}

TEST(View, ConstantsHaveThePlatformValues) {
  EXPECT_EQ(B_FOLLOW_LEFT | B_FOLLOW_TOP, 0x1212u);
  EXPECT_EQ(B_FOLLOW_LEFT_TOP, 0x1212u);
  EXPECT_EQ(B_WILL_DRAW, 0x20000000u);
  EXPECT_EQ(B_FRAME_EVENTS, 0x04000000u);
  EXPECT_EQ(B_NAVIGABLE, 0x02000000u);
}

TEST(View, BoundsStartAtTheOriginFrameStaysInTheParent) {
  int gone = 0;
  CountedView view("panel", &gone, BRect(10, 50, 290, 100));
  EXPECT_EQ(view.Frame().left, 10);
  EXPECT_EQ(view.Frame().top, 50);
  const BRect bounds = view.Bounds();
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 280);
  EXPECT_EQ(bounds.bottom, 50);
  EXPECT_EQ(bounds.Width(), 280);
  EXPECT_EQ(view.ResizingMode(), static_cast<uint32>(B_FOLLOW_LEFT_TOP));
  EXPECT_EQ(view.Flags(), static_cast<uint32>(B_WILL_DRAW));
  EXPECT_EQ(view.Window(), nullptr);
}

TEST(View, ChildrenGoWhereTheyAreAddedAndFindTheirWindow) {
  int gone = 0;
  auto* window = new BWindow(BRect(0, 0, 299, 199), "Tree", B_TITLED_WINDOW, 0);
  auto* top = new CountedView("top", &gone);
  window->AddChild(top);
  auto* a = new CountedView("a", &gone);
  auto* c = new CountedView("c", &gone);
  top->AddChild(a);
  top->AddChild(c);
  auto* b = new CountedView("b", &gone);
  top->AddChild(b, c);
  auto* first = new CountedView("first", &gone);
  top->AddChild(first, a);
  EXPECT_EQ(ChildNames(*top), (std::vector<std::string>{"first", "a", "b", "c"}));
  EXPECT_EQ(b->Parent(), top);
  EXPECT_EQ(top->Parent(), nullptr);
  EXPECT_EQ(top->Window(), window);
  EXPECT_EQ(b->Window(), window) << "found through the parents";

  auto* grandchild = new CountedView("deep", &gone);
  b->AddChild(grandchild);
  EXPECT_EQ(grandchild->Window(), window);

  top->AddChild(grandchild);  // already has a parent: refused
  EXPECT_EQ(top->CountChildren(), 4);
  b->AddChild(top);  // would be its own ancestor: refused
  EXPECT_EQ(b->CountChildren(), 1);

  delete a;  // leaves its parent instead of dangling there
  EXPECT_EQ(ChildNames(*top), (std::vector<std::string>{"first", "b", "c"}));
  EXPECT_EQ(gone, 1);

  window->Quit();  // the window owns the tree
  EXPECT_EQ(gone, 6);
}

}  // namespace
