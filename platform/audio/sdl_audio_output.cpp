/*
 * Plays voices through SDL, mixing them in a callback that SDL runs on its audio thread. The
 * game's calls and the callback share one mixer, so calls that touch it hold the device lock,
 * which keeps the callback out. The mixer exists only once open has succeeded, and the factory
 * returns only outputs that opened.
 */
#include "platform/audio/sdl_audio_output.hpp"

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/audio/audio_mixer.hpp"

namespace engine {

namespace {

class sdl_audio_output final : public audio_output {
 public:
  ~sdl_audio_output() override {
    // Closing ends the callback before mixer_ is destroyed. Both checks matter when open failed
    // halfway.
    if (device_) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(error, "SDL audio could not start");
    started_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &sdl_audio_output::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) return fail(error, "no audio device could be opened");
    // SDL may have changed the rate or channel count, so the mixer follows `have`, not `want`. The
    // device opens paused, and fill needs the mixer, so it is made before the unpause.
    mixer_.emplace(have.freq, have.channels);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  voice_id play(const sound_play& p) override {
    // Ids start at 1, leaving 0 to mean no voice.
    const voice_id id = next_++;
    SDL_LockAudioDevice(device_);
    mixer_->add(id, p);
    SDL_UnlockAudioDevice(device_);
    return id;
  }
  void stop(voice_id v) override {
    SDL_LockAudioDevice(device_);
    mixer_->stop(v);
    SDL_UnlockAudioDevice(device_);
  }
  void adjust(voice_id v, float volume, float pan) override {
    SDL_LockAudioDevice(device_);
    mixer_->adjust(v, volume, pan);
    SDL_UnlockAudioDevice(device_);
  }
  // The mixer drops a voice by itself when its samples run out.
  void release(voice_id) override {}
  void set_master_volume(float volume) override {
    SDL_LockAudioDevice(device_);
    mixer_->set_master_volume(volume);
    SDL_UnlockAudioDevice(device_);
  }

 private:
  static bool fail(std::string* error, const char* what) {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return false;
  }
  // SDL's audio thread, with the device locked.
  static void fill(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<sdl_audio_output*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    // SDL counts bytes: 1024 stereo frames are 8192 bytes, or 2048 floats.
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
    // SDL 2 does not clear the buffer before the callback.
    std::fill(samples, samples + count, 0.0f);
    out->mixer_->mix({samples, count});
  }

  bool started_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::optional<audio_mixer> mixer_;
  voice_id next_ = 1;
};

}  // namespace

std::unique_ptr<audio_output> open_sdl_audio_output(std::string* error) {
  auto out = std::make_unique<sdl_audio_output>();
  if (!out->open(error)) return nullptr;
  return out;
}

std::unique_ptr<audio_output> open_sdl_audio_output_on_own_thread(std::string* error) {
  // On failure the error text is already copied into *error, so it outlives the cleanup below.
  auto out = open_sdl_audio_output(error);
  // SDL keeps its error text in storage of the calling thread, freed only for threads SDL made.
  SDL_TLSCleanup();
  return out;
}

}  // namespace engine
