/*
 * Builds a small skinned glTF model in memory and checks how it is parsed, drawn and refused.
 * two_bone_file holds the document and its buffer, and encodes them as text or binary for the
 * parser. SkinnedColumn pairs the parsed mesh with bone objects in a scene and works out vertex
 * places from the renderer's palette. The later tests read the same file from disk through the
 * clip and model libraries, then spoil the document one fault at a time and check the error text.
 */
#include "platform/anim/gltf_model.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/anim/clip_player.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

using engine::quat;
using engine::vec3;
using nlohmann::json;

// A two-bone column as a glTF exporter writes it (right-handed axes): "root" at the origin and
// "tip" a metre above it; six vertices in three rows at heights 0, 1 and 2, the middle row pulled
// half by each bone; one clip, "bend", that turns the tip 90 degrees about z over a second and
// lifts the root 0.5 m.
struct two_bone_file {
  // Holds everything but "buffers", which gltf() and glb() add to a copy. A test can therefore
  // spoil the document first and encode it afterwards.
  json doc;
  std::vector<unsigned char> bin;

  // Appends one array to the buffer, gives it a view and an accessor of its own, and returns the
  // accessor's index. The count is in elements, not scalars: 18 floats of "VEC3" are passed as 6.
  template <class T>
  int add(const std::vector<T>& values, int component, const char* type, std::size_t count) {
    // Taken before the buffer grows, so it is where this array starts. The padding after the
    // previous array keeps it a multiple of four; the joints, for example, start at 72, after 18
    // floats.
    const std::size_t offset = bin.size();
    bin.resize(offset + values.size() * sizeof(T));
    std::memcpy(bin.data() + offset, values.data(), values.size() * sizeof(T));
    while (bin.size() % 4) bin.push_back(0);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", component},
                                {"count", count},
                                {"type", type}});
    return int(doc["accessors"].size() - 1);
  }

  two_bone_file() {
    doc = {{"asset", {{"version", "2.0"}}}, {"accessors", json::array()}, {"bufferViews", json::array()}};
    const std::vector<float> pos{0.1f, 0, 0, -0.1f, 0, 0, 0.1f, 1, 0, -0.1f, 1, 0, 0.1f, 2, 0, -0.1f, 2, 0};
    const int p = add(pos, 5126, "VEC3", 6);
    // Four bone slots per vertex. The middle row names bones 0 and 1 in its first two slots; the
    // spare slots name bone 0 and get no weight.
    const std::vector<std::uint8_t> joints{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int j = add(joints, 5121, "VEC4", 6);
    // Unnormalised weights are scaled to sum to one.
    const std::vector<float> weights{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int w = add(weights, 5126, "VEC4", 6);
    const std::vector<std::uint16_t> idx{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    const int i = add(idx, 5123, "SCALAR", 12);
    // Matrices are stored column by column, so the last four numbers of each are its translation.
    // The tip's is (0, -1, 0), which undoes its rest height of one metre.
    const std::vector<float> ibm{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    const int b = add(ibm, 5126, "MAT4", 2);
    // Both samplers of the clip share these two key times, so spoiling this one accessor upsets
    // the rotation and the translation alike.
    const int times = add(std::vector<float>{0, 1}, 5126, "SCALAR", 2);
    // The sine and cosine of 45 degrees. As x, y, z, w the quaternion (0, 0, s, s) is a 90 degree
    // turn about z.
    const float s = std::sqrt(0.5f);
    const int turns = add(std::vector<float>{0, 0, 0, 1, 0, 0, s, s}, 5126, "VEC4", 2);
    const int lifts = add(std::vector<float>{0, 0, 0, 0, 0.5f, 0}, 5126, "VEC3", 2);
    // Positions in this list are the node numbers used below: the skin's joints are 0 and 1, the
    // channels target 1 and then 0, and the scene's roots are 0 and 2, with the tip reached
    // through its parent.
    doc["nodes"] = {{{"name", "root"}, {"children", {1}}},
                    {{"name", "tip"}, {"translation", {0, 1, 0}}},
                    {{"name", "column"}, {"mesh", 0}, {"skin", 0}}};
    doc["scenes"] = {{{"nodes", {0, 2}}}};
    doc["meshes"] = {{{"name", "column"},
                      {"primitives", {{{"attributes", {{"POSITION", p}, {"JOINTS_0", j}, {"WEIGHTS_0", w}}}, {"indices", i}}}}}};
    doc["skins"] = {{{"joints", {0, 1}}, {"inverseBindMatrices", b}}};
    doc["animations"] = {{{"name", "bend"},
                          {"extras", {{"loop", false}}},
                          {"samplers", {{{"input", times}, {"output", turns}}, {{"input", times}, {"output", lifts}}}},
                          {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                                        {{"sampler", 1}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
  }

  // The text form, its buffer inline.
  [[nodiscard]] std::string gltf() const {
    json d = doc;
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    for (std::size_t k = 0; k < bin.size(); k += 3) {
      // Packs three bytes into 24 bits and cuts them into four base64 digits. Bytes past the end
      // count as zero, and the digits that would hold only those bytes become '=': one leftover
      // byte gives two digits and "==".
      const unsigned v = unsigned(bin[k]) << 16 | (k + 1 < bin.size() ? unsigned(bin[k + 1]) << 8 : 0) |
                         (k + 2 < bin.size() ? bin[k + 2] : 0);
      b64 += digits[v >> 18 & 63];
      b64 += digits[v >> 12 & 63];
      b64 += k + 1 < bin.size() ? digits[v >> 6 & 63] : '=';
      b64 += k + 2 < bin.size() ? digits[v & 63] : '=';
    }
    d["buffers"] = {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + b64}}};
    return d.dump();
  }

  // The binary form: a JSON chunk and the buffer's chunk.
  [[nodiscard]] std::vector<unsigned char> glb() const {
    json d = doc;
    // A buffer without a uri is the one carried in the file's binary chunk.
    d["buffers"] = {{{"byteLength", bin.size()}}};
    // GLB chunks must fill whole groups of four bytes, and JSON is padded with spaces so that it
    // still parses. The buffer needs no padding here because add() has already done it.
    std::string text = d.dump();
    while (text.size() % 4) text += ' ';
    std::vector<unsigned char> out;
    // Writes the lowest byte first whatever the host's byte order, as GLB requires.
    auto u32 = [&](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    // The total covers the 12-byte file header and an 8-byte header for each of the two chunks, as
    // well as their contents.
    u32(std::uint32_t(12 + 8 + text.size() + 8 + bin.size()));
    u32(std::uint32_t(text.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    u32(std::uint32_t(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }
};

engine::gltf_model parse(const std::string& text, const std::string& where = "column.gltf") {
  return engine::gltf_model::parse({reinterpret_cast<const unsigned char*>(text.data()), text.size()}, where, ".");
}

void expect_near(vec3 got, vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(GltfModel, ReadsTheSkinnedMeshTheSkeletonAndTheClipFromTextAndBinaryFiles) {
  const two_bone_file file;
  const std::string text = file.gltf();
  const std::vector<unsigned char> binary = file.glb();
  // Both encodings go through the same checks, so a difference between the text and binary paths
  // shows up as a failure in one pass of the loop.
  for (const auto& bytes : {std::vector<unsigned char>(text.begin(), text.end()), binary}) {
    const auto m = engine::gltf_model::parse(bytes, "column", ".");
    ASSERT_EQ(m.meshes.size(), 1u);
    const auto body = m.body();
    ASSERT_TRUE(body->skinned());
    EXPECT_EQ(body->vertex_count(), 6u);
    // Counts indices, not faces: four triangles of three.
    EXPECT_EQ(body->triangles().size(), 12u);
    // The file's +x is the game's -x.
    expect_near(body->vertices()[0], {-0.1f, 0, 0}, "first vertex");
    EXPECT_EQ(body->skin().bones, (std::vector<std::string>{"root", "tip"}));
    // Column 3 of the matrix is its translation. Mirroring x leaves the -1 in y as it was.
    expect_near(vec3(body->skin().inverse_bind[1][3]), {0, -1, 0}, "tip's inverse bind");
    // Vertex 2 is the first of the middle row. Its file weights 1 and 1 are divided by their sum,
    // 2.
    EXPECT_FLOAT_EQ(body->weights()[2].x, 0.5f);
    EXPECT_EQ(body->joints()[2].bone[1], 1);
    // Normals come from the faces when the file has none.
    EXPECT_EQ(body->normals().size(), 6u);

    ASSERT_EQ(m.nodes.size(), 3u);
    EXPECT_EQ(m.nodes[1].parent, 0);
    expect_near(m.nodes[1].position, {0, 1, 0}, "tip's rest place");

    const engine::bone_clip* bend = m.clips.find("bend");
    ASSERT_NE(bend, nullptr);
    EXPECT_FLOAT_EQ(bend->length, 1);
    EXPECT_FALSE(bend->loop);
    ASSERT_EQ(bend->tracks.size(), 2u);
    // Tracks come in the order of the file's channels, so the tip's rotation is first and the
    // root's lift second. The checks below index them on that basis.
    EXPECT_EQ(bend->tracks[0].bone, "tip");
    // A turn about z mirrored across x turns the other way.
    const vec3 turned = engine::rotate(bend->tracks[0].rotation_at(1), vec3{0, 1, 0});
    expect_near(turned, {1, 0, 0}, "the tip's turn at the end");
    // Keys of 0 and 0.5 m at seconds 0 and 1 give 0.25 m at half a second.
    expect_near(bend->tracks[1].position_at(0.5f), {0, 0.25f, 0}, "the root's lift halfway");
  }
}

// The column in a scene: bones as objects, the body drawn by a skinned renderer beside them.
struct SkinnedColumn : ::testing::Test {
  // The objects carry the same names as the skin's joints, because that is how the renderer finds
  // its bones. The tip must also stand where the inverse bind matrix expects it, or the rest pose
  // would already be bent.
  engine::scene s;
  engine::game_object& rig = s.create_object("Rig");
  engine::game_object& root = s.create_object("root", &rig);
  engine::game_object& tip = s.create_object("tip", &root);
  engine::game_object& body = s.create_object("Body", &rig);
  engine::skinned_mesh_renderer& smr = body.add_component<engine::skinned_mesh_renderer>();
  engine::gltf_model model = parse(two_bone_file().gltf());

  SkinnedColumn() {
    tip.get_transform().set_local_position({0, 1, 0});
    smr.set_mesh(model.body());
  }

  // Where the renderer's palette puts a vertex in the world (what the GPU does).
  vec3 skinned(std::size_t i) {
    // Fetched anew on each call, so a test can move a bone and ask again without running a frame.
    const auto palette = smr.bone_palette();
    const auto& m = *model.body();
    // Starts from all zeros, not the identity, since the four weighted bone matrices are summed
    // into it.
    engine::mat4 skin{0};
    for (int k = 0; k < 4; ++k) skin += palette[m.joints()[i].bone[k]] * m.weights()[i][k];
    return vec3(skin * engine::vec4(m.vertices()[i], 1));
  }
};

TEST_F(SkinnedColumn, AtRestEveryVertexStaysAndATurnedTipBendsTheMiddleRowHalfway) {
  // At rest each bone's matrix cancels its inverse bind matrix, so the blend leaves the vertices
  // alone.
  for (std::size_t i = 0; i < 6; ++i) expect_near(skinned(i), model.body()->vertices()[i], "rest pose");

  tip.get_transform().set_local_rotation(engine::euler(0, 0, 90));
  const vec3 top = skinned(4);
  // The turn happens about the tip, so the vertex (-0.1, 2, 0) is first taken relative to (0, 1,
  // 0). Turned by 90 degrees, (-0.1, 1, 0) becomes (-1, -0.1, 0), and adding the tip back gives
  // (-1, 0.9, 0).
  const vec3 top_want = vec3{0, 1, 0} + engine::rotate(engine::euler(0, 0, 90), vec3{-0.1f, 1, 0});
  expect_near(top, top_want, "the top row follows the tip");
  // The middle row sits on the joint: half of it follows the tip, half stays with the root.
  const vec3 middle = skinned(2);
  // The average of the resting place (-0.1, 1, 0) and the turned one (0, 0.9, 0), which is (-0.05,
  // 0.95, 0).
  const vec3 middle_want = 0.5f * (vec3{-0.1f, 1, 0} + (vec3{0, 1, 0} + engine::rotate(engine::euler(0, 0, 90), vec3{-0.1f, 0, 0})));
  expect_near(middle, middle_want, "the joint's row bends between the bones");
  expect_near(skinned(0), {-0.1f, 0, 0}, "the bottom row stays with the root");

  // The body's own place plays no part; the rig's does.
  body.get_transform().set_position({0, 3, 0});
  expect_near(skinned(4), top_want, "the body object moved");
  rig.get_transform().set_position({5, 0, 0});
  expect_near(skinned(4), top_want + vec3{5, 0, 0}, "the rig moved");
}

TEST_F(SkinnedColumn, AMissingBoneLeavesItsVerticesInTheBindPose) {
  // Renaming the object breaks the match by name. The turn that follows would move the top row if
  // the renderer still used this object.
  tip.set_name("finger");
  tip.get_transform().set_local_rotation(engine::euler(0, 0, 90));
  expect_near(skinned(4), model.body()->vertices()[4], "no bone named tip");
}

TEST(GltfModel, TheClipLibraryReadsAModelFilesAnimations) {
  trackshot_test::scratch_folder dir;
  std::filesystem::create_directories(dir.path() / "scenes/test");
  // Written under scenes/ in the root, while the lookups below leave that folder out of the name.
  std::ofstream(dir.path() / "scenes/test/column.gltf") << two_bone_file().gltf();
  const engine::asset_roots roots({dir.path()});
  std::string error;
  const engine::bone_clip_set* set = engine::bone_clip_library::shared().find("test/column.gltf", &roots, &error);
  ASSERT_NE(set, nullptr) << error;
  EXPECT_NE(set->find("bend"), nullptr);
  // The same path is asked of a second library, which returns the whole model where the first
  // returned only its clips.
  const engine::gltf_model* m = engine::model_library::shared().find("test/column.gltf", &roots, &error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_TRUE(m->body()->skinned());
  EXPECT_EQ(engine::model_library::shared().find("test/none.glb", &roots, &error), nullptr);
  EXPECT_NE(error.find("scenes/test/none.glb"), std::string::npos) << error;
}

TEST(GltfModel, ABrokenFileIsRefusedWithAMessageNamingTheFileAndTheFault) {
  struct bad_case {
    const char* name;
    std::function<void(json&)> spoil;
    const char* message;
  };
  // Accessor numbers follow the add() calls: 0 is the positions, 3 the indices, 5 the key times.
  // Thirty positions need 360 bytes of a 72-byte view. A count of 2^62 times 12 bytes would wrap
  // to 0 in 64 bits and seem to fit, so the count itself must be refused. Pointing accessor 3 at
  // view 0 reads float bytes as indices.
  const std::vector<bad_case> cases{
      {"no asset", [](json& d) { d.erase("asset"); }, "column.gltf: "},
      {"an accessor past the buffer", [](json& d) { d["accessors"][0]["count"] = 30; }, "reads past the end"},
      {"a count that would wrap round", [](json& d) { d["accessors"][0]["count"] = std::uint64_t(1) << 62; },
       "counts 4611686018427387904 elements"},
      {"an attribute naming no accessor",
       [](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; }, "names accessor 99"},
      {"joints without weights",
       [](json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); }, "without the other"},
      {"an index past the vertices", [](json& d) { d["accessors"][3]["bufferView"] = 0; }, "for 6 vertices"},
      {"fewer joints than inverse bind matrices", [](json& d) { d["skins"][0]["joints"] = {0}; },
       "2 inverse bind matrices for 1 joints"},
      {"a vertex pulled by a bone the skin lacks",
       [](json& d) {
         // The matrices go too; with them left in, the file would have the mismatch of the case
         // before and not reach the check on bone numbers.
         d["skins"][0]["joints"] = {0};
         d["skins"][0].erase("inverseBindMatrices");
       },
       "names bone 1 of 1"},
      {"positions of two components", [](json& d) { d["accessors"][0]["type"] = "VEC2"; }, "has 2 components, not 3"},
      {"a clip without a name", [](json& d) { d["animations"][0].erase("name"); }, "has no name"},
      {"a clip given twice", [](json& d) { d["animations"].push_back(d["animations"][0]); }, "given twice"},
      {"more values than key times", [](json& d) { d["accessors"][5]["count"] = 1; }, "values for 1 times"},
      {"a channel on no node", [](json& d) { d["animations"][0]["channels"][0]["target"]["node"] = 7; }, "targets node 7"},
      {"a node its own child", [](json& d) { d["nodes"][1]["children"] = {1}; }, "bad child"},
      {"two nodes each other's child", [](json& d) { d["nodes"][1]["children"] = {0}; }, "is its own ancestor"},
  };
  // Text that is not JSON at all must surface as the same exception type as a faulty model.
  EXPECT_THROW((void)parse("{not json"), engine::model_format_error);
  for (const bad_case& c : cases) {
    two_bone_file file;
    c.spoil(file.doc);
    try {
      (void)parse(file.gltf());
      // Records the failure and goes on, so one accepted file does not hide the results of the
      // remaining cases.
      ADD_FAILURE() << c.name << ": read without an error";
    } catch (const engine::model_format_error& e) {
      const std::string what = e.what();
      // rfind with position 0 matches only at the start, so the message must begin with the file's
      // name.
      EXPECT_EQ(what.rfind("column.gltf", 0), 0u) << c.name << ": " << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
    }
  }
}

}  // namespace
