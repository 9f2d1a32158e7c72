/*
 * Runs small scenes through engine::scene_runner to check stepping, reloading, seeding and the
 * saving of keys. start() writes the scene text to a file in a scratch folder and loads it from
 * there, so a test can overwrite that file and reload. The key store belongs to the fixture and
 * not to a scene, which is why keys keep their values while scenes are replaced. A scene reference
 * taken before a successful reload belongs to the old scene, so the tests ask runner->current()
 * again afterwards.
 */
#include "platform/app/scene_runner.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/diag/log.hpp"
#include "platform/data/test_components.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

using namespace trackshot_test;

// Counts its frames into the key store, as saved progress would.
class FrameSaver : public engine::behaviour<FrameSaver> {
 public:
  static constexpr std::string_view component_name = "FrameSaver";
  int frames = 0;
  // Counts up before storing, so the first frame saves 1. It uses the keys pointer unchecked: a
  // scene with this component needs services that have a key store.
  void on_frame() override { scene_ref().services().keys->set_int("Frames", ++frames); }
};

// The stream closes on return, so the whole text is in the file before a runner opens it.
void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// folder_ is declared first because keys_ opens its files inside it; members are built in this
// order and destroyed in reverse.
class SceneRunner : public testing::Test {
 protected:
  SceneRunner() : keys_(engine::key_store::open(folder_.path() / "data")) {
    registry_.add<FrameSaver>();
    services_.keys = &keys_;
  }
  // Uses one file name, so a second start in the same test replaces the first scene's file.
  std::unique_ptr<engine::scene_runner> start(const std::string& scene_text, std::uint64_t seed = 1) {
    const auto file = folder_.path() / "game.scene.json";
    write_file(file, scene_text);
    auto r = std::make_unique<engine::scene_runner>(registry_, services_, engine::scene_runner::settings{file, seed});
    const auto errors = r->load();
    EXPECT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
    return r;
  }
  scratch_folder folder_;
  engine::component_registry registry_ = test_registry();
  engine::key_store keys_;
  engine::scene_services services_;
};

// P does not survive a reload and Keeper does, while pointing at P. Inner carries no mark of its
// own and survives as Keeper's child.
const char* probe_scene = R"({"objects": [
  {"name": "P", "id": "p", "components": [{"type": "Probe", "Count": 1}]},
  {"name": "Keeper", "survives_reload": true, "components": [{"type": "Probe", "Count": 1, "Target": "#p"}],
   "children": [{"name": "Inner", "components": [{"type": "Partner", "Value": 1}]}]}
]})";

TEST_F(SceneRunner, KeysSetInAFrameAreOnDiskAfterIt) {
  auto runner = start(R"({"objects": [{"name": "S", "components": [{"type": "FrameSaver"}]}]})");
  runner->step();
  runner->step();
  // Opens a second store on the same folder, so the value comes from the disk and not from the
  // memory of keys_.
  const auto reread = engine::key_store::open(folder_.path() / "data");
  EXPECT_EQ(reread.get_int("Frames"), 2);
}

TEST_F(SceneRunner, AReloadAskedByTheSceneRebuildsItAfterTheFrame) {
  auto runner = start(probe_scene);
  keys_.set_int("Level", 2);
  // Kept to compare addresses after the reload. They are sure to differ only if the new scene is
  // built while the old one still exists.
  engine::scene* first = &runner->current();
  first->find("#p")->get_component<Probe>()->Count = 9;
  // This only asks for a reload; the scene is replaced within the step below, and Count goes from
  // 9 back to the file's 1.
  first->find("#p")->get_component<Probe>()->Reload();
  runner->step();
  EXPECT_EQ(runner->reload_count(), 1);
  EXPECT_NE(&runner->current(), first);
  EXPECT_FALSE(runner->current().reload_requested());
  EXPECT_EQ(runner->current().find("#p")->get_component<Probe>()->Count, 1);
  EXPECT_EQ(keys_.get_int("Level"), 2);
}

TEST_F(SceneRunner, TheSameSeedMakesTheSameRandomStreamsAcrossReloads) {
  // Takes the first number of three scenes in a row: the one first loaded, then those after one
  // and two reloads.
  auto draw = [&](std::uint64_t seed) {
    auto runner = start(probe_scene, seed);
    std::vector<std::uint64_t> out{runner->current().random().next_u64()};
    (void)runner->reload();
    out.push_back(runner->current().random().next_u64());
    (void)runner->reload();
    out.push_back(runner->current().random().next_u64());
    return out;
  };
  const auto a = draw(7), b = draw(7), c = draw(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a[0], a[1]) << "a reload draws a new stream";
  EXPECT_NE(a[1], a[2]);
  EXPECT_NE(a[0], c[0]);
  EXPECT_NE(a[1], c[1]);
}

TEST_F(SceneRunner, ABrokenFileOnReloadKeepsTheCurrentScene) {
  auto runner = start(probe_scene);
  engine::scene* first = &runner->current();
  write_file(folder_.path() / "game.scene.json", "{\"objects\": [ {\"name\": ");
  engine::log::quiet_scope quiet;
  // Earlier lines are dropped so that the count below covers this reload alone.
  engine::log::clear();
  first->request_reload();
  // One request and three frames: a request left standing after the failure would log the error
  // three times.
  runner->step();
  runner->step();
  runner->step();
  EXPECT_EQ(&runner->current(), first);
  EXPECT_EQ(runner->reload_count(), 0);
  int errors = 0;
  for (const auto& l : engine::log::lines())
    if (l.level == engine::log_level::error && l.text.find("could not be reloaded") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1) << "a refused reload is not retried every frame";
  // A direct call returns the errors to the caller, here just the one for the JSON that breaks
  // off.
  const auto direct = runner->reload();
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_NE(direct[0].message.find("bad JSON"), std::string::npos);
}

TEST_F(SceneRunner, ObjectsThatSurviveAReloadKeepTheirFields) {
  auto runner = start(probe_scene);
  engine::scene& s = runner->current();
  s.find("/Keeper")->get_component<Probe>()->Count = 5;
  s.find("/Keeper/Inner")->get_component<Partner>()->Value = 6;
  s.find("#p")->get_component<Probe>()->Count = 5;
  // The file knows nothing of this object, so only its survives_reload mark can carry it over.
  engine::game_object& made = s.create_object("Made at run time");
  made.set_survives_reload(true);
  made.add_component<Partner>().Value = 3;

  ASSERT_TRUE(runner->reload().empty());
  engine::scene& t = runner->current();
  EXPECT_EQ(t.find("/Keeper")->get_component<Probe>()->Count, 5);
  EXPECT_EQ(t.find("/Keeper/Inner")->get_component<Partner>()->Value, 6);
  // Target must point at the P of the new scene, not at the one that went away with the old.
  EXPECT_EQ(t.find("/Keeper")->get_component<Probe>()->Target.get(), t.find("#p"));
  EXPECT_EQ(t.find("#p")->get_component<Probe>()->Count, 1) << "the others come from the file";
  // The three roots are P, Keeper and the object made at run time. A second Keeper, built from the
  // file, would make four.
  EXPECT_EQ(t.root_transforms().size(), 3u) << "the survivor took the file's place";
  ASSERT_NE(t.find("/Made at run time"), nullptr);
  EXPECT_EQ(t.find("/Made at run time")->get_component<Partner>()->Value, 3);
  EXPECT_TRUE(t.find("/Keeper")->survives_reload());
}

TEST(SceneRunnerSeeds, FirstSceneUsesTheRunSeed) {
  // The second argument is the number of reloads so far; at 0 the run's seed is used unchanged.
  EXPECT_EQ(engine::scene_runner::seed_for(42, 0), 42u);
  EXPECT_NE(engine::scene_runner::seed_for(42, 1), engine::scene_runner::seed_for(42, 2));
  EXPECT_NE(engine::scene_runner::seed_for(42, 1), engine::scene_runner::seed_for(43, 1));
}

}  // namespace
