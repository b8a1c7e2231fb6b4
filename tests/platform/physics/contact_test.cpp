// Begin-contact reports: the overlap rule (touching is not overlapping), shapes through the whole
// transform chain, which pairs are tested, once per pair start, forgetting, timing and order.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/engine/routine.h"

namespace pel::test {
namespace {

// --- The overlap rule

struct OverlapCase {
  const char* name;
  // Position of B. A stays at the origin with size 1, so two unit boxes overlap in an axis when
  // their positions are less than 1 apart.
  Vec3 otherPos;
  Vec3 otherSize;
  // A contact is reported once from each side, so true means two reports.
  bool contact;
};

// Boxes must overlap in all three axes, and by more than a small slop. Sizes are full lengths:
// unit boxes 0.99 apart overlap by 0.01 and meet, while 0.99995 apart leaves 0.00005, which still
// counts as touching. A box without thickness meets nothing, even in the middle of another.
TEST_F(PhysicsTest, TouchingIsNotOverlappingTable) {
  const OverlapCase cases[] = {
      {"faces touching in x", {1, 0, 0}, {1, 1, 1}, false},
      {"faces touching in y", {0, -1, 0}, {1, 1, 1}, false},
      {"corners touching", {1, 1, 0}, {1, 1, 1}, false},
      {"overlap 0.01", {0.99f, 0, 0}, {1, 1, 1}, true},
      {"overlap within the slop", {1.0f - 5e-5f, 0, 0}, {1, 1, 1}, false},
      {"depth faces touching", {0, 0, 1}, {1, 1, 1}, false},
      {"depth overlap", {0, 0, 0.5f}, {1, 1, 1}, true},
      {"inside", {0.1f, 0.1f, 0}, {0.2f, 0.2f, 0.2f}, true},
      {"flat box overlaps nothing", {0, 0, 0}, {0, 1, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* b = Box("B", c.otherPos, c.otherSize, false);
    h.Step();
    // "A<-B" is A's report about B. A was created first, so its report comes first.
    EXPECT_EQ(Take(), c.contact ? (Reports{"A<-B", "B<-A"}) : Reports{});
    engine().Destroy(a);
    engine().Destroy(b);
    // Runs a frame without the two boxes, so that no pair of this row is carried into the next
    // one.
    h.Step();
  }
}

TEST_F(PhysicsTest, HalfBoxesOfNeighbouringSquaresDoNotMeet) {
  // Squares of 100 units; a left half's box of 48 sits in the upper-left quarter, a right half's in the
  // lower-right one. A held left half over its own board half meets it and nothing else.
  auto half = [&](const std::string& name, Vec3 square, bool left, bool body) {
    GameObject* o = Box(name, square, {48, 48, 5}, body);
    // The object stays at the middle of its square and only the collider is shifted. A left half
    // covers x -49 to -1 and y 1 to 49 around that middle, a right half x 1 to 49 and y -49 to -1,
    // which leaves a gap of 2 in both axes.
    o->GetComponent<BoxCollider>()->center = left ? Vec3{-25, 25, 0} : Vec3{25, -25, 0};
    return o;
  };
  half("1", {0, 0, 0}, true, false);
  half("2", {0, 0, 0}, false, false);
  half("3", {100, 0, 0}, true, false);
  half("4", {100, 0, 0}, false, false);
  half("11", {0, -100, 0}, true, false);
  half("12", {0, -100, 0}, false, false);
  // Moved by half a unit, this box covers x -48.5 to -0.5 and y 0.5 to 48.5. It is still clear of
  // half 2, which begins at x = 1 and ends at y = -1.
  half("held1", {0.5f, -0.5f, 0}, true, true);
  h.Step();
  EXPECT_EQ(Take(), (Reports{"1<-held1", "held1<-1"}));
}

// --- The whole transform chain

struct ChainCase {
  const char* name;
  // In board units, because the board and the drag layer hang under the same canvas without an
  // offset of their own.
  Vec3 groupPos;
  // Degrees around z. A positive turn carries the x axis towards the y axis: at 90, c1 moves from
  // (100, 0) to (0, 100).
  float groupTurn;
  float groupScale;
  Reports expected;  // the held cells' reports, sorted
};

TEST_F(PhysicsTest, ShapesFollowTheWholeTransformChainTable) {
  // A canvas-like root scales board units into world units; the board holds a 3 x 3 grid of cells
  // 100 apart (boxes of 90), the drag layer a group of two cells (c0 at the group's origin, c1 100 to
  // its right) with boxes of 48. Expected: the board cells each held cell's oriented box overlaps.
  const ChainCase cases[] = {
      {"unturned", {0, 0, 0}, 0, 1, {"c0<-0,0", "c1<-100,0"}},
      {"turned 90 degrees", {0, 0, 0}, 90, 1, {"c0<-0,0", "c1<-0,100"}},
      {"turned -90 degrees", {0, 0, 0}, -90, 1, {"c0<-0,0", "c1<-0,-100"}},
      // c1's diamond around (70.7, 70.7) reaches three cells but not (0, 0), which its bounds would.
      {"turned 45 degrees", {0, 0, 0}, 45, 1, {"c0<-0,0", "c1<-0,100", "c1<-100,0", "c1<-100,100"}},
      // Half scale: c1 at (50, 0) with a box of 24 spans x 38..62, over (0, 0) and (100, 0).
      {"group at half scale", {0, 0, 0}, 0, 0.5f, {"c0<-0,0", "c1<-0,0", "c1<-100,0"}},
      {"moved by a square", {-100, -100, 0}, 0, 1, {"c0<--100,-100", "c1<-0,-100"}},
      {"in front of the board", {0, 0, 10}, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = engine().CreateObject("Canvas");
    // Both sides hang under the canvas, so its scale and offset change the world positions but not
    // the expected pairs. The spacing of 100 becomes 0.88 world units.
    canvas->SetLocalScale({0.0088f, 0.0088f, 0.0088f});
    canvas->SetLocalPosition({0.3f, -0.2f, 0});
    GameObject* board = engine().CreateObject("Board", canvas);
    for (int y = -100; y <= 100; y += 100)
      for (int x = -100; x <= 100; x += 100)
        Box(std::to_string(x) + "," + std::to_string(y), {float(x), float(y), 0}, {90, 90, 5}, false, board);
    GameObject* drag = engine().CreateObject("Drag", canvas);
    GameObject* group = engine().CreateObject("Group", drag);
    group->SetLocalPosition(c.groupPos);
    group->SetLocalRotationZ(c.groupTurn);
    group->SetLocalScale({c.groupScale, c.groupScale, c.groupScale});
    Box("c0", {0, 0, 0}, {48, 48, 5}, true, group);
    Box("c1", {100, 0, 0}, {48, 48, 5}, true, group);
    h.Step();
    Reports held;
    // The board cells report the same contacts from their side. Their names start with a digit or
    // a minus, so the letter c picks out the held cells' reports.
    for (const auto& r : Take())
      if (r[0] == 'c') held.push_back(r);
    // The expected lists are written in sorted order, which leaves the order of reports to a
    // separate test.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, c.expected);
    engine().Destroy(canvas);
    h.Step();
  }
}

// --- Which pairs are tested

struct BodyCase {
  const char* name;
  std::function<void(PhysicsTest&, GameObject* root)> build;  // two overlapping colliders under root
  Reports expected;
};

// A pair counts if at least one collider belongs to an enabled body and the two do not share one.
// A collider without its own body belongs to one further up its parents, so two children of Holder
// are no pair. Col1 has a body of its own below A's, which makes the two separate again.
TEST_F(PhysicsTest, OnlyPairsWithABodyAreTestedTable) {
  auto box = [](PhysicsTest& t, const char* name, GameObject* parent, bool body) {
    return t.Box(name, {0, 0, 0}, {1, 1, 1}, body, parent);
  };
  const BodyCase cases[] = {
      {"two static colliders", [&](PhysicsTest& t, GameObject* r) { box(t, "A", r, false); box(t, "B", r, false); }, {}},
      {"one with a body", [&](PhysicsTest& t, GameObject* r) { box(t, "A", r, true); box(t, "B", r, false); },
       {"A<-B", "B<-A"}},
      {"both with bodies", [&](PhysicsTest& t, GameObject* r) { box(t, "A", r, true); box(t, "B", r, true); },
       {"A<-B", "B<-A"}},
      {"body on an ancestor",
       [&](PhysicsTest& t, GameObject* r) {
         GameObject* holder = t.engine().CreateObject("Holder", r);
         holder->AddComponent<KinematicBody>();
         box(t, "A", holder, false);
         box(t, "B", r, false);
       },
       {"A<-B", "B<-A"}},
      {"two colliders of one body",
       [&](PhysicsTest& t, GameObject* r) {
         GameObject* holder = t.engine().CreateObject("Holder", r);
         holder->AddComponent<KinematicBody>();
         box(t, "A", holder, false);
         box(t, "B", holder, false);
       },
       {}},
      {"a child with its own body under a body",
       [&](PhysicsTest& t, GameObject* r) {
         GameObject* a = box(t, "A", r, true);
         box(t, "Col1", a, true);
       },
       {"A<-Col1", "Col1<-A"}},
      {"a disabled body",
       [&](PhysicsTest& t, GameObject* r) {
         // The body is off before the first step, so this pair is like two static colliders.
         box(t, "A", r, true)->GetComponent<KinematicBody>()->SetEnabled(false);
         box(t, "B", r, false);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row builds its objects below one root, so destroying the root clears the row whatever
    // it built.
    GameObject* root = engine().CreateObject("Root");
    c.build(*this, root);
    h.Step();
    EXPECT_EQ(Take(), c.expected);
    engine().Destroy(root);
    h.Step();
  }
}

// --- Once per pair start; forgetting

struct Pair {
  GameObject* held;   // has the body
  GameObject* board;  // static
};

struct ActionCase {
  const char* name;
  std::function<void(PhysicsTest&, Pair&)> before;  // set-up before frame 0 (overlapping)
  std::function<void(PhysicsTest&, Pair&)> action;  // in frame 1, before the contact stage
  // Both sides count, so a pair that starts gives 2, and one that goes on or ends gives 0.
  int reportsInFrame1;
};

// A pair is reported when it starts, and it starts when the last missing condition is met: an
// enabled collider, an active object or a body. Mere movement inside an overlap is no start. The
// rows with a set-up step take one condition away before frame 0 and give it back in frame 1.
TEST_F(PhysicsTest, BeginContactOncePerPairStartTable) {
  auto nothing = [](PhysicsTest&, Pair&) {};
  const ActionCase cases[] = {
      {"staying in place", nothing, nothing, 0},
      {"moving within the overlap", nothing,
       [](PhysicsTest&, Pair& p) { p.held->SetLocalPosition({0.2f, 0.1f, 0}); }, 0},
      {"board collider enabled under the held cell",
       [](PhysicsTest&, Pair& p) { p.board->GetComponent<BoxCollider>()->SetEnabled(false); },
       [](PhysicsTest&, Pair& p) { p.board->GetComponent<BoxCollider>()->SetEnabled(true); }, 2},
      {"collider added while overlapping",
       [](PhysicsTest& t, Pair& p) { t.engine().Destroy(p.board->GetComponent<BoxCollider>()); },
       [](PhysicsTest&, Pair& p) { p.board->AddComponent<BoxCollider>(); }, 2},
      {"object activated while overlapping", [](PhysicsTest&, Pair& p) { p.board->SetActive(false); },
       [](PhysicsTest&, Pair& p) { p.board->SetActive(true); }, 2},
      {"body added while overlapping",
       [](PhysicsTest& t, Pair& p) { t.engine().Destroy(p.held->GetComponent<KinematicBody>()); },
       [](PhysicsTest&, Pair& p) { p.held->AddComponent<KinematicBody>(); }, 2},
      {"leaving the overlap", nothing, [](PhysicsTest&, Pair& p) { p.held->SetLocalPosition({5, 0, 0}); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Held spans x -0.5 to 0.5 and Board 0 to 1, so they overlap by 0.5. The row that moves Held
    // to 0.2 raises this to 0.7 and keeps the pair.
    Pair p{Box("Held", {0, 0, 0}, {1, 1, 1}, true), Box("Board", {0.5f, 0, 0}, {1, 1, 1}, false)};
    c.before(*this, p);
    h.Step();
    // Drops the reports of frame 0, which exist only for the rows whose set-up left the pair
    // complete.
    Take();
    c.action(*this, p);
    h.Step();
    EXPECT_EQ(static_cast<int>(Take().size()), c.reportsInFrame1);
    // Runs further frames with nothing changed, in which a pair that has been reported must stay
    // silent.
    h.Steps(3);
    EXPECT_TRUE(Take().empty()) << "reported again without a new start";
    engine().Destroy(p.held);
    engine().Destroy(p.board);
    h.Step();
  }
}

TEST_F(PhysicsTest, LeavingAndComingBackReportsAgain) {
  GameObject* held = Box("Held", {0, 0, 0}, {1, 1, 1}, true);
  Box("Board", {0.5f, 0, 0}, {1, 1, 1}, false);
  h.Step();
  EXPECT_EQ(Take().size(), 2u);
  held->SetLocalPosition({3, 0, 0});
  // Held now spans 2.5 to 3.5 and Board 0 to 1, so this frame sees them apart and the pair ends.
  // The log is not emptied here, so the final check also shows that leaving reports nothing.
  h.Step();
  held->SetLocalPosition({0, 0, 0});
  h.Step();
  EXPECT_EQ(Take(), (Reports{"Held<-Board", "Board<-Held"}));
}

struct ForgetCase {
  const char* name;
  // Takes away one thing the pair needs, on either side; the other function gives it back.
  std::function<void(PhysicsTest&, Pair&)> off;
  std::function<void(PhysicsTest&, Pair&)> on;
};

// Losing a collider, the body or the active state must end the pair even if it returns before the
// next contact stage. The boxes do not move, so a check that only compares overlaps from stage to
// stage would see one unbroken contact and report nothing. The loop runs each row with and without
// a frame in between.
TEST_F(PhysicsTest, PairIsForgottenWhenEitherSideGoesTable) {
  const ForgetCase cases[] = {
      {"held collider disabled", [](PhysicsTest&, Pair& p) { p.held->GetComponent<BoxCollider>()->SetEnabled(false); },
       [](PhysicsTest&, Pair& p) { p.held->GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"board collider disabled",
       [](PhysicsTest&, Pair& p) { p.board->GetComponent<BoxCollider>()->SetEnabled(false); },
       [](PhysicsTest&, Pair& p) { p.board->GetComponent<BoxCollider>()->SetEnabled(true); }},
      {"held object deactivated", [](PhysicsTest&, Pair& p) { p.held->SetActive(false); },
       [](PhysicsTest&, Pair& p) { p.held->SetActive(true); }},
      {"board's parent deactivated", [](PhysicsTest&, Pair& p) { p.board->parent()->SetActive(false); },
       [](PhysicsTest&, Pair& p) { p.board->parent()->SetActive(true); }},
      {"board collider removed and added",
       [](PhysicsTest& t, Pair& p) { t.engine().Destroy(p.board->GetComponent<BoxCollider>()); },
       [](PhysicsTest&, Pair& p) { p.board->AddComponent<BoxCollider>(); }},
      {"body removed and added",
       [](PhysicsTest& t, Pair& p) { t.engine().Destroy(p.held->GetComponent<KinematicBody>()); },
       [](PhysicsTest&, Pair& p) { p.held->AddComponent<KinematicBody>(); }},
      {"body disabled", [](PhysicsTest&, Pair& p) { p.held->GetComponent<KinematicBody>()->SetEnabled(false); },
       [](PhysicsTest&, Pair& p) { p.held->GetComponent<KinematicBody>()->SetEnabled(true); }},
  };
  for (const auto& c : cases)
    for (const bool sameFrame : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sameFrame ? ", back in the same frame" : ", back a frame later"));
      // Board gets a parent of its own so that one row can deactivate it from above without
      // touching Held.
      GameObject* boardParent = engine().CreateObject("BoardParent");
      Pair p{Box("Held", {0, 0, 0}, {1, 1, 1}, true), Box("Board", {0.5f, 0, 0}, {1, 1, 1}, false, boardParent)};
      h.Step();
      EXPECT_EQ(Take().size(), 2u);
      c.off(*this, p);
      if (!sameFrame) {
        h.Step();
        // The end of a pair is not reported; only its beginning is.
        EXPECT_TRUE(Take().empty());
      }
      c.on(*this, p);
      h.Step();
      EXPECT_EQ(Take(), (Reports{"Held<-Board", "Board<-Held"}));
      engine().Destroy(p.held);
      engine().Destroy(boardParent);
      h.Step();
    }
}

// --- Timing and order

// Moves its object onto the board in its update of a chosen frame and starts a routine that reads the
// log at the end of that frame.
class Mover : public ComponentT<Mover> {
 public:
  std::int64_t frame = 0;
  Vec3 to;
  // Points to the fixture's log and does not own it, so the log must outlive this component.
  std::vector<std::string>* log = nullptr;
  std::vector<std::string> seenAtEndOfFrame;
  // Tells an empty copy of the log from a routine that did not reach the end of the frame.
  bool ended = false;
  void Update() override {
    if (engine()->frameCount() != frame) return;
    gameObject()->SetLocalPosition(to);
    // Started after the move in the same update. The routine resumes at the end of the frame, so
    // what it finds in the log was reported within the frame of the move.
    StartRoutine(ReadAtEnd());
  }
  Routine ReadAtEnd() {
    co_await WaitEndOfFrame{};
    seenAtEndOfFrame = *log;
    ended = true;
  }
};

TEST_F(PhysicsTest, ReportsComeInTheContactStageOfTheFrameOfTheMove) {
  GameObject* held = Box("Held", {5, 0, 0}, {1, 1, 1}, true);
  Box("Board", {0, 0, 0}, {1, 1, 1}, false);
  auto* mover = held->AddComponent<Mover>();
  mover->frame = 3;
  mover->to = {0.3f, 0, 0};
  mover->log = &log;
  // Runs frames 0 to 2, in which Held at x = 5 is well clear of Board at 0.
  h.Steps(3);
  EXPECT_TRUE(log.empty());
  h.Step();  // frame 3: moved in its update
  // There is one frame number per report, so both sides reported in frame 3 and not a frame later.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{3, 3}));
  ASSERT_TRUE(mover->ended);
  EXPECT_EQ(mover->seenAtEndOfFrame, (Reports{"Held<-Board", "Board<-Held"}));
}

TEST_F(PhysicsTest, ReportsAreOrderedByTheReportersCreationThenTheOthers) {
  // Boards made first: each board reports before the held cell does.
  Box("B1", {0.5f, 0, 0}, {1, 1, 1}, false);
  Box("B2", {0, 0.5f, 0}, {1, 1, 1}, false);
  Box("B3", {-0.5f, 0, 0}, {1, 1, 1}, false);
  GameObject* held = Box("H", {0, 0, 0}, {1, 1, 1}, true);
  h.Step();
  // The reporter's creation decides first, which puts H last. Among H's own reports the creation
  // of the other collider decides. The boards overlap each other too, but without a body those
  // pairs are not tested.
  EXPECT_EQ(Take(), (Reports{"B1<-H", "B2<-H", "B3<-H", "H<-B1", "H<-B2", "H<-B3"}));
  // A copy is a new collider: it counts from its creation, after the boards and before B0.
  GameObject* copy = engine().Instantiate(*held);
  copy->SetName("H2");
  // The original goes before the next step, so H is missing from the list below, while its copy
  // starts new pairs with the three boards.
  engine().Destroy(held);
  // The name would sort first, but B0 is created last, so it comes last both as reporter and in
  // H2's reports.
  GameObject* later = Box("B0", {0, -0.5f, 0}, {1, 1, 1}, false);
  h.Step();
  EXPECT_EQ(Take(), (Reports{"B1<-H2", "B2<-H2", "B3<-H2", "H2<-B1", "H2<-B2", "H2<-B3", "H2<-B0", "B0<-H2"}));
  (void)later;
}

TEST_F(PhysicsTest, HandlersMayChangeAnythingAndLaterReportsSeeIt) {
  GameObject* b1 = Box("B1", {0.5f, 0, 0}, {1, 1, 1}, false);
  GameObject* b2 = Box("B2", {0, 0.5f, 0}, {1, 1, 1}, false);
  GameObject* b3 = Box("B3", {-0.5f, 0, 0}, {1, 1, 1}, false);
  GameObject* held = Box("H", {0, 0, 0}, {1, 1, 1}, true);
  // B1's handler destroys B2 and disables B3's collider: neither of them reports or is reported.
  b1->GetComponent<ContactProbe>()->react = [&](ContactProbe&, BoxCollider&) {
    engine().Destroy(b2);
    b3->GetComponent<BoxCollider>()->SetEnabled(false);
  };
  h.Step();
  // Six reports are due in this frame, and B1's comes first because B1 is the oldest. The four
  // that involve B2 or B3 must then be left out, so each report has to be checked against the
  // current state just before it is delivered, not only when the overlaps are found.
  EXPECT_EQ(Take(), (Reports{"B1<-H", "H<-B1"}));
  (void)held;
}

TEST_F(PhysicsTest, AColliderRemovedInAnUpdateReportsNothingThatFrame) {
  Box("Held", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* board = Box("Board", {3, 0, 0}, {1, 1, 1}, false);
  h.Step();
  // This move alone would start a pair. The removal on the next line comes before the contact
  // stage, so the stage must no longer see the collider at its new place.
  board->SetLocalPosition({0.5f, 0, 0});
  engine().Destroy(board->GetComponent<BoxCollider>());
  h.Step();
  EXPECT_TRUE(Take().empty());
  // An empty log is not enough: no pair with the removed collider may be remembered either.
  EXPECT_EQ(physics.pairCount(), 0u);
}

}  // namespace
}  // namespace pel::test
