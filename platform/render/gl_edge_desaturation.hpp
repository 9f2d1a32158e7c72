#pragma once
// The world's closing pass for the OpenGL backend: drains the colour from the edges of what the
// cameras drew, leaving the centre of the view as it was (the player's sight narrowing when hurt).
// It copies the frame into a texture and draws it back with the edges mixed toward grey, so it
// runs only on frames that ask for it; its program and texture are made at the first such frame.
// Needs a current OpenGL context for its whole life.

namespace engine {

class gl_edge_desaturation {
 public:
  gl_edge_desaturation() = default;
  ~gl_edge_desaturation();
  gl_edge_desaturation(const gl_edge_desaturation&) = delete;
  gl_edge_desaturation& operator=(const gl_edge_desaturation&) = delete;

  // How much of the edge's colour goes, 0 to 1, at and past `edge_start` of the way from the
  // centre to the nearest screen edge (full at the edge itself; nothing nearer the centre).
  static constexpr float edge_start = 0.45f;

  // Redraws the colour of `framebuffer` (width x height) with its edges desaturated by
  // `strength` (0 to 1). Leaves depth test, blending and culling off, and the framebuffer bound.
  void apply(unsigned framebuffer, int width, int height, float strength, unsigned empty_vao);

 private:
  void make(int width, int height);

  unsigned program_ = 0;
  int u_strength_ = -1, u_frame_ = -1, u_edge_start_ = -1;
  unsigned copy_texture_ = 0, copy_framebuffer_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
