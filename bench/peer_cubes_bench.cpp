// The bare reference renderer the game's frame rate is held against: 2,000 lit cubes in
// one instanced draw, SDL2 + OpenGL ES 3.0 and nothing else of the game.
//
//   bench_peer_cubes [--seconds S] [--size WxH] [--first-frame]
//
// Prints "peer: N cubes WxH F fps (T ms), cpu C ms a frame". --first-frame opens the window, shows one
// cleared frame and quits: the yardstick for the game's start to its first frame.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The version directive must be on the first line of the source, so it follows the opening bracket
// directly. Cubes are only moved, never turned, so normals pass through unchanged. The hue runs
// once round the colours from 0 to 1; 0 gives a red of about (1, 0.26, 0.26).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aOffset;  // xyz position, w hue
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vColor;
void main() {
  vNormal = aNormal;
  vColor = 0.5 + 0.5 * cos(6.2831 * (aOffset.w + vec3(0.0, 0.33, 0.67)));
  gl_Position = uViewProj * vec4(aPos + aOffset.xyz, 1.0);
}
)";

// Ambient light blends from a ground tint to a sky tint as the normal turns from down to up, and
// the sun is added on top. uToSun is not normalised here, so it must arrive with length 1.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vColor;
uniform vec3 uToSun;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float d = max(dot(n, uToSun), 0.0);
  vec3 amb = mix(vec3(0.25, 0.22, 0.2), vec3(0.35, 0.4, 0.5), n.y * 0.5 + 0.5);
  fragColor = vec4(vColor * (amb + d * vec3(1.0, 0.95, 0.85)), 1.0);
}
)";

// A shader that fails to compile ends the whole process with its log on stderr, so callers need no
// check.
GLuint Compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "peer: shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// Column-major perspective × look-at, enough for one fixed camera.
void ViewProj(float aspect, float out[16]) {
  float eye[3] = {0, 40, -110}, at[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  auto norm = [](float* v) {
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  auto cross = [](const float* a, const float* b, float* o) {
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
  };
  norm(f);
  float s[3], u[3];
  cross(f, up, s);
  // The cross product of two unit vectors is shorter than 1 unless they are at right angles; here
  // it is about 0.94 long. The next one needs no such step, as its inputs are perpendicular.
  norm(s);
  cross(s, f, u);
  float view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
  // The translation is the eye position turned into view axes and negated, which puts the eye at
  // the origin.
  for (int i = 0; i < 3; ++i) view[12 + i] = -(view[i] * eye[0] + view[4 + i] * eye[1] + view[8 + i] * eye[2]);
  // A vertical field of view of 60 degrees: t is 1 / tan 30, about 1.73. Dividing by the aspect in
  // x keeps cubes square in a wide window.
  float n = 0.3f, fa = 1000.0f, t = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  float proj[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      // Element (row r, column c) sits at c * 4 + r, so this is projection times view, with the
      // view applied first.
      for (int k = 0; k < 4; ++k) v += proj[k * 4 + r] * view[c * 4 + k];
      out[c * 4 + r] = v;
    }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  int width = 1280, height = 720, cubes = 2000;
  bool firstFrame = false;
  for (int i = 1; i < argc; ++i) {
    // A flag given last with no value is ignored, as are unknown arguments.
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    if (!std::strcmp(argv[i], "--first-frame")) firstFrame = true;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "peer: %s\n", SDL_GetError());
    return 1;
  }
  // These must be set before the window is created, since it takes its pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* win =
      SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
  SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
  if (!ctx) {
    std::fprintf(stderr, "peer: %s\n", SDL_GetError());
    return 1;
  }
  // No waiting for the display's refresh, which would otherwise cap the measured rate.
  SDL_GL_SetSwapInterval(0);
  if (firstFrame) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(win);
    // Waits for the GPU, so the process does not end before the frame's commands have run.
    glFinish();
    SDL_Quit();
    return 0;
  }

  GLuint prog = glCreateProgram();
  glAttachShader(prog, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(prog, Compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(prog);
  // A unit cube: six faces of four vertices, position and normal.
  std::vector<float> verts;
  std::vector<unsigned short> idx;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      float n[3] = {0, 0, 0};
      n[axis] = static_cast<float>(sign);
      int a = (axis + 1) % 3, b = (axis + 2) % 3;
      // Six floats make a vertex, so this is the index of the face's first corner. Faces share no
      // corners because their normals differ: 24 vertices and 36 indices in all.
      auto base = static_cast<unsigned short>(verts.size() / 6);
      for (int k = 0; k < 4; ++k) {
        float p[3];
        p[axis] = 0.5f * static_cast<float>(sign);
        // The two bits of k pick the corner, so 0 and 3 are opposite, and the two triangles below
        // meet along that diagonal.
        p[a] = (k & 1) ? 0.5f : -0.5f;
        p[b] = (k & 2) ? 0.5f : -0.5f;
        verts.insert(verts.end(), {p[0], p[1] + 0.5f, p[2], n[0], n[1], n[2]});
      }
      // Both windings drawn: no culling state to get wrong, the same fill as one-sided faces seen from outside.
      idx.insert(idx.end(), {base, static_cast<unsigned short>(base + 1), static_cast<unsigned short>(base + 3), base,
                             static_cast<unsigned short>(base + 3), static_cast<unsigned short>(base + 2)});
    }
  std::vector<float> inst;
  // Rows of 45, 4 m apart and centred on the origin. Cube 100 is in column 10 of row 2, at x =
  // -48, z = -80, with hue 2/7. The last row holds only 20 cubes.
  for (int i = 0; i < cubes; ++i)
    inst.insert(inst.end(), {static_cast<float>(i % 45 - 22) * 4.0f, 0, static_cast<float>(i / 45 - 22) * 4.0f,
                             static_cast<float>(i % 7) / 7.0f});
  GLuint vao, vbo[3];
  glGenVertexArrays(1, &vao);
  // Bound before the rest, because it records the attribute setup and the index buffer binding
  // that follow.
  glBindVertexArray(vao);
  glGenBuffers(3, vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * 4), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
  // An attribute keeps the buffer bound when its pointer is set, so the cube's own attributes had
  // to be set before this switch.
  glBindBuffer(GL_ARRAY_BUFFER, vbo[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * 4), inst.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
  // Advances once per cube instead of once per vertex.
  glVertexAttribDivisor(2, 1);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo[2]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);

  float vp[16];
  ViewProj(static_cast<float>(width) / static_cast<float>(height), vp);
  // Uniforms are set on the program in use, so this comes first.
  glUseProgram(prog);
  glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, vp);
  glUniform3f(glGetUniformLocation(prog, "uToSun"), 0.36f, 0.8f, 0.48f);
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, width, height);
  auto frame = [&] {
    glClearColor(0.55f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_SHORT, nullptr, cubes);
    SDL_GL_SwapWindow(win);
    // Events are drained and dropped to keep the window responsive to the system.
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
  };
  using Clock = std::chrono::steady_clock;
  // Half a second of unmeasured frames keeps first-use costs out of the result, and the finish
  // after it empties the GPU's queue before the clocks start.
  for (auto w0 = Clock::now(); Clock::now() - w0 < std::chrono::milliseconds(500);) frame();
  glFinish();
  // User and system time of the whole process in milliseconds, over all its threads, so the
  // driver's threads count and the figure can exceed the frame time.
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
  };
  double cpu0 = cpu();
  int frames = 0;
  auto t0 = Clock::now();
  double elapsed = 0;
  // At least ten frames are drawn, however short the requested time.
  while (elapsed < seconds || frames < 10) {
    frame();
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  // A swap can return before its frame is drawn. Waiting and reading the clock again charges the
  // queued frames to the total; 600 frames in 3 s then print as 200.0 fps and 5.00 ms.
  glFinish();
  elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("peer: %d cubes %dx%d %.1f fps (%.2f ms), cpu %.2f ms a frame\n", cubes, width, height, frames / elapsed,
              1000.0 * elapsed / frames, (cpu() - cpu0) / frames);
  SDL_Quit();
  return 0;
}
