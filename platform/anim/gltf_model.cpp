/*
 * Reads glTF models, text or binary, into nodes, meshes and clips in the world's left-handed axes,
 * and keeps the loaded ones by file name. parse lets tinygltf take the file apart, then reads the
 * nodes first, because skins name their bones by node and clip tracks are stored relative to a
 * node's rest pose. Accessor data passes through reader, which checks its bounds before touching
 * it. Content that does not fit ends in fail, which throws model_format_error; model_library
 * catches that and keeps the text, so its callers get a null pointer or a result code instead.
 */
#include "platform/anim/gltf_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/services/asset_roots.hpp"

// Images are not read: a character's look comes from its materials' colours.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace engine {
namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw model_format_error(where + ": " + what);
}

// The file's right-handed axes into the world's left-handed ones: x turns over.
vec3 mirrored(vec3 v) { return {-v.x, v.y, v.z}; }
// Turning x over keeps a turn about x and reverses turns about y and z: 90 degrees about y becomes
// -90 degrees about y.
quat mirrored(quat q) { return {q.w, q.x, -q.y, -q.z}; }
// The same flip on both sides of the matrix. An entry in either the x column or the x row changes
// sign, and the one in both changes twice and so stays. The x of the translation, out[3][0], is
// one that turns over.
mat4 mirrored(const mat4& m) {
  mat4 out = m;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if ((c == 0) != (r == 0)) out[c][r] = -m[c][r];
  return out;
}

// Returning true tells tinygltf the image is dealt with, so a model with textures still loads
// although no pixels are kept.
bool ignore_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                  void*) {
  return true;
}

// Bounds-checked access to the accessors of one model. It holds the model by reference, so the
// model must outlive it; the text in where_ opens each error message.
class reader {
 public:
  reader(const tinygltf::Model& m, std::string where) : m_(m), where_(std::move(where)) {}

  // An accessor's values, `comps` per element, as floats; normalised integers become 0..1.
  std::vector<float> floats(int index, int comps, const std::string& what) const {
    const tinygltf::Accessor& a = accessor(index, what);
    if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != comps)
      fail(where_, what + " (accessor " + std::to_string(index) + ") has " +
                       std::to_string(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type))) +
                       " components, not " + std::to_string(comps));
    // view comes before the allocation below, because it limits a.count to the size of the buffer;
    // a false count therefore cannot ask for a huge vector.
    const auto [data, stride] = view(a, index, what);
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    std::vector<float> out(a.count * static_cast<std::size_t>(comps));
    for (std::size_t i = 0; i < a.count; ++i)
      for (int k = 0; k < comps; ++k)
        out[i * std::size_t(comps) + std::size_t(k)] =
            component(data + i * stride + std::size_t(k * size), a.componentType, a.normalized);
    return out;
  }

  [[nodiscard]] const std::string& where() const { return where_; }

 private:
  // Sparse accessors are refused because view reads one plain run of elements and would miss the
  // replaced values.
  const tinygltf::Accessor& accessor(int index, const std::string& what) const {
    if (index < 0 || std::size_t(index) >= m_.accessors.size())
      fail(where_, what + " names accessor " + std::to_string(index) + " of " + std::to_string(m_.accessors.size()));
    const tinygltf::Accessor& a = m_.accessors[std::size_t(index)];
    if (a.sparse.isSparse) fail(where_, what + " (accessor " + std::to_string(index) + ") is sparse, which is not read");
    return a;
  }

  // Returns the address of the first element and the step in bytes from one to the next. Each
  // index on the way, from accessor to buffer view to buffer, is checked before it is used.
  std::pair<const unsigned char*, std::size_t> view(const tinygltf::Accessor& a, int index,
                                                    const std::string& what) const {
    const std::string name = what + " (accessor " + std::to_string(index) + ")";
    if (a.bufferView < 0 || std::size_t(a.bufferView) >= m_.bufferViews.size())
      fail(where_, name + " has no buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m_.buffers.size()) fail(where_, name + " has no buffer");
    const std::vector<unsigned char>& bytes = m_.buffers[std::size_t(v.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (size <= 0 || comps <= 0) fail(where_, name + " has an unknown component type");
    const std::size_t element = std::size_t(size * comps);
    // Every element takes at least a byte: a larger count is a lie, and would overflow below.
    if (a.count > bytes.size()) fail(where_, name + " counts " + std::to_string(a.count) + " elements in a buffer of " +
                                                std::to_string(bytes.size()) + " bytes");
    // A stride of zero means the elements are packed: three floats then lie 12 bytes apart.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    const std::size_t start = v.byteOffset + a.byteOffset;
    // The last element needs its own bytes but not the gap after it: ten elements of 12 bytes at a
    // stride of 16 need 16 * 9 + 12 = 156 bytes, not 160. With no elements only the start has to
    // lie within the buffer.
    const std::size_t need = a.count ? start + stride * (a.count - 1) + element : start;
    // Two limits hold: the end of the whole buffer, and the length of the view, which may be
    // shorter. Without the second, an accessor could run on into its neighbour's data.
    if (need > bytes.size() || a.byteOffset + (a.count ? stride * (a.count - 1) + element : 0) > v.byteLength)
      fail(where_, name + " reads past the end of its buffer (" + std::to_string(need) + " of " +
                       std::to_string(bytes.size()) + " bytes)");
    return {bytes.data() + start, stride};
  }

  // Reads through memcpy because the address need not be aligned for the type. Normalised signed
  // values go from -1 to 1 and are clamped, since -128 / 127 would come to about -1.008.
  static float component(const unsigned char* p, int type, bool normalized) {
    auto as = [p]<typename T>(T) {
      T v;
      std::memcpy(&v, p, sizeof v);
      return v;
    };
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: return as(float{});
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? float(as(std::uint8_t{})) / 255.0f : float(as(std::uint8_t{}));
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return normalized ? float(as(std::uint16_t{})) / 65535.0f : float(as(std::uint16_t{}));
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return float(as(std::uint32_t{}));
      case TINYGLTF_COMPONENT_TYPE_BYTE: return normalized ? std::max(float(as(std::int8_t{})) / 127.0f, -1.0f) : float(as(std::int8_t{}));
      case TINYGLTF_COMPONENT_TYPE_SHORT:
        return normalized ? std::max(float(as(std::int16_t{})) / 32767.0f, -1.0f) : float(as(std::int16_t{}));
      default: return 0;
    }
  }

  const tinygltf::Model& m_;
  std::string where_;
};

// Callers ask floats for three components first, so the length divides by three.
std::vector<vec3> vec3s(const std::vector<float>& f) {
  std::vector<vec3> out(f.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
  return out;
}

model_node read_node(const tinygltf::Node& n, std::size_t index) {
  model_node out;
  // Bones and tracks are tied by name, so a node without one gets a name from its index, such as
  // "node 3".
  out.name = n.name.empty() ? "node " + std::to_string(index) : n.name;
  // A full matrix wins over separate translation, rotation and scale. glTF and glm both store it
  // column by column, so the 16 numbers are copied straight across.
  if (n.matrix.size() == 16) {
    mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
    vec3 skew;
    vec4 perspective;
    // Mirrored before it is taken apart, so position and rotation come out in the world's axes.
    // Skew and perspective are dropped, as a model_node is given only position, rotation and
    // scale.
    glm::decompose(mirrored(m), out.scale, out.rotation, out.position, skew, perspective);
    return out;
  }
  if (n.translation.size() == 3)
    out.position = mirrored(vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
  // The file lists x, y, z, w while the quat constructor takes w first, hence index 3 at the
  // front.
  if (n.rotation.size() == 4)
    out.rotation = glm::normalize(mirrored(
        quat{float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])}));
  // Scale is not mirrored: the flip changes which way an axis points, not the size along it.
  if (n.scale.size() == 3) out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
  return out;
}

// Every node is made before parents are linked, because a child may stand before or after its
// parent in the file.
std::vector<model_node> read_nodes(const tinygltf::Model& m, const std::string& where) {
  std::vector<model_node> nodes;
  for (std::size_t i = 0; i < m.nodes.size(); ++i) nodes.push_back(read_node(m.nodes[i], i));
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    for (int child : m.nodes[i].children) {
      // Refuses a child that is out of range, already has a parent or is the node itself, so each
      // node has at most one parent and the walk below follows a single line.
      if (child < 0 || std::size_t(child) >= nodes.size() || nodes[std::size_t(child)].parent >= 0 ||
          std::size_t(child) == i)
        fail(where, "nodes[" + std::to_string(i) + "] ('" + nodes[i].name + "') has a bad child " + std::to_string(child));
      nodes[std::size_t(child)].parent = int(i);
    }
  // One parent each still allows a ring (a is b's child, b is a's): a rig built from it would
  // never reach its root.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // A line of n nodes has at most n - 1 steps up to its root, so taking more than n proves a
    // ring.
    std::size_t steps = 0;
    for (int at = nodes[i].parent; at >= 0; at = nodes[std::size_t(at)].parent)
      if (++steps > nodes.size())
        fail(where, "nodes[" + std::to_string(i) + "] ('" + nodes[i].name + "') is its own ancestor");
  }
  return nodes;
}

// All primitives of one mesh, joined. Each vertex array stays as long as pos, with filler where a
// primitive lacks the attribute, so one index fits them all. The flags tell read_mesh which arrays
// are worth using: the all_ ones fall as soon as one primitive lacks its data.
struct mesh_parts {
  std::vector<vec3> pos, nrm;
  std::vector<vec2> uv;
  std::vector<vec4> color, weights;
  std::vector<vertex_joints> joints;
  std::vector<std::uint32_t> tri;
  bool any_color = false, all_normals = true, all_uv = true, all_skin = true;
};

// White when there is no usable material or factor, so multiplying a vertex colour by it changes
// nothing.
vec4 material_color(const tinygltf::Model& m, int material) {
  if (material < 0 || std::size_t(material) >= m.materials.size()) return vec4{1};
  const auto& f = m.materials[std::size_t(material)].pbrMetallicRoughness.baseColorFactor;
  return f.size() == 4 ? vec4{float(f[0]), float(f[1]), float(f[2]), float(f[3])} : vec4{1};
}

void add_primitive(const reader& r, const tinygltf::Model& m, const tinygltf::Primitive& p, const std::string& what,
                   mesh_parts& out) {
  // tinygltf leaves the mode at -1 when it is not set, and glTF's default is triangles.
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) fail(r.where(), what + " is not a triangle list");
  auto attribute = [&](const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  const int position = attribute("POSITION");
  if (position < 0) fail(r.where(), what + " has no POSITION");
  // Taken before this primitive's vertices are added. Its indices count from its own first vertex:
  // after a primitive of 100 vertices, index 2 of the next becomes 102.
  const std::uint32_t base = std::uint32_t(out.pos.size());
  const std::vector<vec3> pos = vec3s(r.floats(position, 3, what + ".POSITION"));
  for (vec3 v : pos) out.pos.push_back(mirrored(v));
  const std::size_t n = pos.size();
  // Each attribute must have one value per position; a shorter or longer one would put the joined
  // arrays out of step for every primitive that follows.
  auto same_count = [&](std::size_t got, const char* name) {
    if (got != n)
      fail(r.where(), what + "." + name + " has " + std::to_string(got) + " values for " + std::to_string(n) + " vertices");
  };
  if (const int a = attribute("NORMAL"); a >= 0) {
    const auto v = vec3s(r.floats(a, 3, what + ".NORMAL"));
    same_count(v.size(), "NORMAL");
    for (vec3 x : v) out.nrm.push_back(mirrored(x));
  } else {
    // Zeros only keep the length. With all_normals down, read_mesh drops the whole array and has
    // the mesh work out its normals.
    out.all_normals = false;
    out.nrm.resize(out.pos.size(), vec3{0});
  }
  if (const int a = attribute("TEXCOORD_0"); a >= 0) {
    const auto f = r.floats(a, 2, what + ".TEXCOORD_0");
    same_count(f.size() / 2, "TEXCOORD_0");
    // glTF measures v from the top of the image and the mesh from the bottom, so 0.25 becomes
    // 0.75.
    for (std::size_t i = 0; i < n; ++i) out.uv.push_back({f[2 * i], 1 - f[2 * i + 1]});
  } else {
    out.all_uv = false;
    out.uv.resize(out.pos.size(), vec2{0});
  }
  const vec4 tint = material_color(m, p.material);
  if (const int a = attribute("COLOR_0"); a >= 0) {
    const int comps = tinygltf::GetNumComponentsInType(std::uint32_t(m.accessors[std::size_t(a)].type));
    // Colours may have three or four components, and with three the alpha is 1. Any other count is
    // asked for as four, so floats refuses it.
    const auto f = r.floats(a, comps == 3 ? 3 : 4, what + ".COLOR_0");
    same_count(f.size() / std::size_t(comps == 3 ? 3 : 4), "COLOR_0");
    for (std::size_t i = 0; i < n; ++i)
      out.color.push_back(comps == 3 ? tint * vec4{f[3 * i], f[3 * i + 1], f[3 * i + 2], 1}
                                     : tint * vec4{f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]});
    out.any_color = true;
  } else {
    out.color.resize(out.pos.size(), tint);
    // A tint other than white is reason enough to keep colours; a mesh that is white throughout
    // with no COLOR_0 gets none.
    out.any_color = out.any_color || tint != vec4{1};
  }
  const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
  // Joints and weights mean something only as a pair, so one without the other is refused below.
  if (joints >= 0 && weights >= 0) {
    const auto j = r.floats(joints, 4, what + ".JOINTS_0");
    const auto w = r.floats(weights, 4, what + ".WEIGHTS_0");
    same_count(j.size() / 4, "JOINTS_0");
    same_count(w.size() / 4, "WEIGHTS_0");
    for (std::size_t i = 0; i < n; ++i) {
      vertex_joints vj;
      vec4 vw{w[4 * i], w[4 * i + 1], w[4 * i + 2], w[4 * i + 3]};
      for (int k = 0; k < 4; ++k) {
        const float b = j[4 * i + std::size_t(k)];
        // Written as "not in range" so that NaN fails too. The upper limit is what a bone index of
        // one byte can hold.
        if (!(b >= 0 && b <= 255)) fail(r.where(), what + ".JOINTS_0 of vertex " + std::to_string(i) + " is " + std::to_string(b));
        vj.bone[k] = std::uint8_t(b);
      }
      const float sum = vw.x + vw.y + vw.z + vw.w;
      // Weights that sum to zero, or to NaN, are refused, since the division below needs a
      // positive sum.
      if (!(sum > 0)) fail(r.where(), what + ".WEIGHTS_0 of vertex " + std::to_string(i) + " sum to " + std::to_string(sum));
      out.joints.push_back(vj);
      // Scaled to sum to 1: weights of 0.5 and 0.25 become about 0.67 and 0.33.
      out.weights.push_back(vw / sum);
    }
  } else {
    if (joints >= 0 || weights >= 0) fail(r.where(), what + " has JOINTS_0 or WEIGHTS_0 without the other");
    out.all_skin = false;
    // Filler again, full weight on the first bone. With all_skin down read_mesh attaches no skin,
    // so these values are not used.
    out.joints.resize(out.pos.size());
    out.weights.resize(out.pos.size(), vec4{1, 0, 0, 0});
  }
  if (p.indices >= 0) {
    const auto idx = r.floats(p.indices, 1, what + ".indices");
    if (idx.size() % 3) fail(r.where(), what + " has " + std::to_string(idx.size()) + " indices, not whole triangles");
    for (float i : idx) {
      // Checked against this primitive's own n, not the joined total, so an index cannot reach
      // into another primitive's vertices. The test comes before the cast, where a negative or NaN
      // value would have no valid result.
      if (!(i >= 0 && i < float(n)))
        fail(r.where(), what + " has index " + std::to_string(std::int64_t(i)) + " for " + std::to_string(n) + " vertices");
      out.tri.push_back(base + std::uint32_t(i));
    }
  } else {
    // Without indices each three vertices in a row form a triangle.
    if (n % 3) fail(r.where(), what + " has " + std::to_string(n) + " vertices and no indices, not whole triangles");
    for (std::uint32_t i = 0; i < n; ++i) out.tri.push_back(base + i);
  }
}

// The skin of the first node that draws this mesh with one.
const tinygltf::Skin* skin_of(const tinygltf::Model& m, std::size_t mesh_index, const std::string& where) {
  for (const tinygltf::Node& n : m.nodes)
    if (n.mesh == int(mesh_index) && n.skin >= 0) {
      if (std::size_t(n.skin) >= m.skins.size()) fail(where, "node '" + n.name + "' names skin " + std::to_string(n.skin));
      return &m.skins[std::size_t(n.skin)];
    }
  return nullptr;
}

// Lists the bones by name in the order of the skin's joints, which is the order JOINTS_0 counts
// in. A name that comes twice is refused, as it could not tell which of two nodes is meant.
mesh_skin read_skin(const reader& r, const tinygltf::Skin& s, const std::vector<model_node>& nodes, const std::string& what) {
  mesh_skin out;
  for (int joint : s.joints) {
    if (joint < 0 || std::size_t(joint) >= nodes.size()) fail(r.where(), what + " names node " + std::to_string(joint));
    const std::string& name = nodes[std::size_t(joint)].name;
    if (std::find(out.bones.begin(), out.bones.end(), name) != out.bones.end())
      fail(r.where(), what + " has two bones named '" + name + "'");
    out.bones.push_back(name);
  }
  if (s.inverseBindMatrices >= 0) {
    const auto f = r.floats(s.inverseBindMatrices, 16, what + ".inverseBindMatrices");
    // One matrix per bone, in the same order. They are mirrored like the vertices, because they
    // carry those vertices into each bone's space.
    if (f.size() / 16 != out.bones.size())
      fail(r.where(), what + " has " + std::to_string(f.size() / 16) + " inverse bind matrices for " +
                          std::to_string(out.bones.size()) + " joints");
    for (std::size_t i = 0; i < out.bones.size(); ++i) out.inverse_bind.push_back(mirrored(glm::make_mat4(&f[16 * i])));
  } else {
    // glTF lets a skin leave the matrices out, and identity is then its rule.
    out.inverse_bind.assign(out.bones.size(), mat4{1});
  }
  return out;
}

// Joins the primitives of one glTF mesh into one engine mesh; their materials live on only as
// vertex colours.
std::shared_ptr<const mesh> read_mesh(const reader& r, const tinygltf::Model& m, std::size_t index,
                                      const std::vector<model_node>& nodes) {
  const tinygltf::Mesh& gm = m.meshes[index];
  const std::string what = "meshes[" + std::to_string(index) + "]" + (gm.name.empty() ? "" : " ('" + gm.name + "')");
  mesh_parts parts;
  for (std::size_t p = 0; p < gm.primitives.size(); ++p)
    add_primitive(r, m, gm.primitives[p], what + ".primitives[" + std::to_string(p) + "]", parts);
  auto out = std::make_shared<mesh>();
  out->name = gm.name.empty() ? what : gm.name;
  // The mesh reports bad data as std::invalid_argument; it is turned into the loader's own error,
  // with the file and mesh named.
  try {
    out->set_vertices(std::move(parts.pos));
    out->set_triangles(std::move(parts.tri));
    // One primitive without normals makes the whole mesh recalculate them, since zeros and real
    // normals cannot share the array.
    if (parts.all_normals) out->set_normals(std::move(parts.nrm));
    else out->recalculate_normals();
    if (parts.all_uv) out->set_uv(std::move(parts.uv));
    if (parts.any_color) out->set_colors(std::move(parts.color));
    // The skin is attached only if every primitive brought joints and weights; otherwise the
    // filler would tie vertices to the first bone.
    if (const tinygltf::Skin* s = skin_of(m, index, r.where()); s && parts.all_skin)
      out->set_skin(read_skin(r, *s, nodes, "skins[" + std::to_string(s - m.skins.data()) + "]"),
                    std::move(parts.joints), std::move(parts.weights));
  } catch (const std::invalid_argument& e) {
    fail(r.where(), what + ": " + e.what());
  }
  out->recalculate_bounds();
  return out;
}

// glTF has no loop flag of its own, so it is read from the animation's extras, as {"loop": false}.
// Without a boolean there, the clip loops.
bool loops(const tinygltf::Animation& a) {
  if (a.extras.IsObject() && a.extras.Has("loop") && a.extras.Get("loop").IsBool()) return a.extras.Get("loop").Get<bool>();
  return true;
}

// One channel as a track that turns or moves its bone from the node's rest pose.
bone_track read_channel(const reader& r, const tinygltf::Animation& a, const tinygltf::AnimationChannel& ch,
                        const std::vector<model_node>& nodes, const std::string& what, float& length) {
  if (ch.target_node < 0 || std::size_t(ch.target_node) >= nodes.size())
    fail(r.where(), what + " targets node " + std::to_string(ch.target_node));
  if (ch.sampler < 0 || std::size_t(ch.sampler) >= a.samplers.size())
    fail(r.where(), what + " names sampler " + std::to_string(ch.sampler));
  const model_node& node = nodes[std::size_t(ch.target_node)];
  const tinygltf::AnimationSampler& s = a.samplers[std::size_t(ch.sampler)];
  const std::vector<float> times = r.floats(s.input, 1, what + " times");
  const bool rotation = ch.target_path == "rotation";
  // A rotation is read as four numbers per key and a translation as three; read_clips lets no
  // other path through.
  const int comps = rotation ? 4 : 3;
  std::vector<float> values = r.floats(s.output, comps, what + " values");
  // A cubic spline key holds an in-tangent, the value and an out-tangent: the value is kept.
  const std::size_t per_key = s.interpolation == "CUBICSPLINE" ? 3 : 1;
  // Makes the pointer arithmetic below stay in bounds. Five rotation keys need 5 * 4 = 20 numbers,
  // or 60 for a cubic spline.
  if (values.size() != times.size() * std::size_t(comps) * per_key)
    fail(r.where(), what + " has " + std::to_string(values.size() / std::size_t(comps)) + " values for " +
                        std::to_string(times.size()) + " times");
  bone_track track{node.name, {}, {}};
  for (std::size_t k = 0; k < times.size(); ++k) {
    // Key times must be finite, not negative and strictly rising; two keys at one time are refused
    // as well.
    if (times[k] < 0 || (k > 0 && times[k] <= times[k - 1]) || !std::isfinite(times[k]))
      fail(r.where(), what + " key " + std::to_string(k) + " at " + std::to_string(times[k]) + " s is out of order");
    // length is shared by the channels of a clip, so the clip ends at the latest key among them.
    length = std::max(length, times[k]);
    // For a cubic spline the value is the middle one of three: rotation key 2 starts at (2 * 3 +
    // 1) * 4 = 28. Otherwise it starts at 2 * 4 = 8.
    const float* v = &values[(k * per_key + (per_key == 3 ? 1 : 0)) * std::size_t(comps)];
    // Keys are stored as the change from the node's rest pose. clip_player multiplies or adds them
    // onto the bone's rest pose, so if that equals the node's, the file's own pose comes back out.
    if (rotation)
      track.rotation.push_back({times[k], glm::inverse(node.rotation) * glm::normalize(mirrored(quat{v[3], v[0], v[1], v[2]}))});
    else
      track.position.push_back({times[k], mirrored(vec3{v[0], v[1], v[2]}) - node.position});
  }
  return track;
}

bone_clip_set read_clips(const reader& r, const tinygltf::Model& m, const std::vector<model_node>& nodes) {
  bone_clip_set set;
  for (std::size_t i = 0; i < m.animations.size(); ++i) {
    const tinygltf::Animation& a = m.animations[i];
    const std::string what = "animations[" + std::to_string(i) + "]" + (a.name.empty() ? "" : " ('" + a.name + "')");
    if (a.name.empty()) fail(r.where(), what + " has no name (a clip is played by its name)");
    // Clips are looked up by name, so a second one of the same name could not be told from the
    // first.
    if (set.find(a.name)) fail(r.where(), what + ": clip '" + a.name + "' is given twice");
    // The length starts at 0 and grows as read_channel meets later keys.
    bone_clip clip{a.name, 0, loops(a), {}};
    for (std::size_t c = 0; c < a.channels.size(); ++c) {
      const auto& ch = a.channels[c];
      // Scale and morph weights are not played: a bone keeps its size.
      if (ch.target_path != "rotation" && ch.target_path != "translation") continue;
      clip.tracks.push_back(read_channel(r, a, ch, nodes, what + ".channels[" + std::to_string(c) + "]", clip.length));
    }
    // Refuses a clip with no played channels, or with its only key at 0 s: clip_player divides by
    // a clip's length.
    if (!(clip.length > 0)) fail(r.where(), what + " lasts no time");
    set.add(std::move(clip));
  }
  return set;
}

}  // namespace

gltf_model gltf_model::parse(std::span<const unsigned char> bytes, const std::string& where,
                             const std::filesystem::path& folder) {
  tinygltf::TinyGLTF loader;
  // With TINYGLTF_NO_STB_IMAGE defined tinygltf has no image loader of its own, so one is set
  // before loading.
  loader.SetImageLoader(ignore_image, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  // The kind is told by the first four bytes, not by the file's extension, so bytes from memory
  // work too. Fewer than four bytes count as text.
  const bool binary = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "glTF");
  // Buffers the model names by relative path are looked for in this folder.
  const std::string base = folder.string();
  const bool ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), unsigned(bytes.size()), base)
                         : loader.LoadASCIIFromString(&m, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                      unsigned(bytes.size()), base);
  // tinygltf ends its messages with line breaks; they are cut off so the text fits on one line of
  // a log.
  if (!ok) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    fail(where, err.empty() ? std::string("is not a glTF file") : err);
  }
  gltf_model out;
  const reader r(m, where);
  out.nodes = read_nodes(m, where);
  for (std::size_t i = 0; i < m.meshes.size(); ++i) out.meshes.push_back(read_mesh(r, m, i, out.nodes));
  out.clips = read_clips(r, m, out.nodes);
  return out;
}

gltf_model gltf_model::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw model_format_error(file.string() + ": cannot be opened");
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parse(bytes, file.string(), file.parent_path());
}

// Prefers the first skinned mesh, so a prop stored ahead of the character is not taken for its
// body. Without a skinned one it is the first mesh, and null for a model with none.
std::shared_ptr<const mesh> gltf_model::body() const {
  for (const auto& m : meshes)
    if (m->skinned()) return m;
  return meshes.empty() ? nullptr : meshes.front();
}

model_library& model_library::shared() {
  static model_library library;
  return library;
}

// Loads a file on its first request and answers from entries_ afterwards. A failure is kept as
// well, as an entry with a null model and its error, so asking again does not go back to the disk;
// reload can fill such an entry later. The model sits behind a unique_ptr, so the pointer returned
// stays good when entries_ grows.
const gltf_model* model_library::find(const std::string& file, const asset_roots* roots, std::string* error) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const entry& e) { return e.file == file; });
  if (it == entries_.end()) {
    entry e{file, nullptr, {}};
    if (const std::optional<std::filesystem::path> path = find_scene_file(file, roots)) {
      try {
        e.model = std::make_unique<gltf_model>(gltf_model::read(*path));
      } catch (const model_format_error& fault) {
        e.error = fault.what();
      }
    } else {
      e.error = "model file " + (std::filesystem::path("scenes") / file).string() + " is in none of the asset roots (" +
                (roots ? roots->describe() : std::string("the current folder")) + ")";
    }
    entries_.push_back(std::move(e));
    // push_back may have moved the entries, so the old iterator is no longer usable.
    it = entries_.end() - 1;
  }
  // Runs for a failure remembered from an earlier call too, so every caller that passes error
  // learns the reason.
  if (!it->model && error) *error = it->error;
  return it->model.get();
}

// Reads again each entry whose file is the one just saved. unused means no entry matched, and
// refused that at least one could not be read.
file_reload model_library::reload(const std::filesystem::path& saved, const asset_roots* roots, std::string* error) {
  file_reload result = file_reload::unused;
  for (entry& e : entries_) {
    if (!is_saved_file(saved, e.file, roots)) continue;
    try {
      // Read in full before the entry is touched: if it throws, the model in use stays as it was.
      auto fresh = std::make_unique<gltf_model>(gltf_model::read(saved));
      // The old model is kept, not freed, because find has handed out plain pointers to it.
      if (e.model) replaced_.push_back(std::move(e.model));
      e.model = std::move(fresh);
      e.error.clear();
      // Only replaces unused, so a refusal from an earlier entry is not covered up by a later
      // success.
      if (result == file_reload::unused) result = file_reload::reloaded;
    } catch (const model_format_error& fault) {
      // An entry that still has a model keeps its error empty; the fault then goes only to the
      // caller.
      if (!e.model) e.error = fault.what();
      if (error) *error = fault.what();
      result = file_reload::refused;
    }
  }
  return result;
}

// The asset roots go first and the current folder is the fallback, also when roots is null.
// "anim/a.glb" is looked for as scenes/anim/a.glb.
std::optional<std::filesystem::path> find_scene_file(const std::string& file, const asset_roots* roots) {
  const std::filesystem::path relative = std::filesystem::path("scenes") / file;
  if (roots)
    if (auto path = roots->find_file(relative)) return path;
  if (std::filesystem::exists(relative)) return relative;
  return std::nullopt;
}

bool is_saved_file(const std::filesystem::path& saved, const std::string& file, const asset_roots* roots) {
  const std::optional<std::filesystem::path> path = find_scene_file(file, roots);
  std::error_code ec;
  // Compares the files themselves, not the spelling of their paths, so a relative and an absolute
  // path to one file match. With the error code passed in, a file that cannot be examined gives
  // false and does not throw.
  return path && std::filesystem::equivalent(saved, *path, ec);
}

// Goes by the extension alone, in lower case as written; the file is not opened.
bool is_model_file(const std::string& file) {
  const std::string ext = std::filesystem::path(file).extension().string();
  return ext == ".gltf" || ext == ".glb";
}

}  // namespace engine
