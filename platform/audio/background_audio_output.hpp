#pragma once
// An audio output that opens its device on a thread of its own, so the window's first frame
// does not wait for the sound driver (probing drivers that are not there can take tens of
// milliseconds). Until the device is open, plays are held; when it opens, the voices still
// due start on it (the music from its beginning, a short sound a little late) and everything
// after goes straight to it. A device that cannot open leaves the game silent, said once in
// the log from the game's own thread.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace engine {

class background_audio_output final : public audio_output {
 public:
  // Makes the real output; null with *error saying why when there is none. Runs on the
  // background thread.
  using opener = std::function<std::unique_ptr<audio_output>(std::string* error)>;

  explicit background_audio_output(opener open);
  // Waits for the opening to end.
  ~background_audio_output() override;
  background_audio_output(const background_audio_output&) = delete;
  background_audio_output& operator=(const background_audio_output&) = delete;

  voice_id play(const sound_play& p) override;
  void stop(voice_id v) override;
  void release(voice_id v) override;
  void adjust(voice_id v, float volume, float pan) override;
  void set_master_volume(float volume) override;

  // Blocks until the device has opened or failed; true when it opened.
  bool wait_open();

 private:
  // Ids handed out while the device opens; the device's own stay below.
  static constexpr voice_id held_base = voice_id{1} << 62;
  struct held {
    voice_id id;
    sound_play play;  // its source view is dropped: it would not outlive play()
    voice_id started = 0;  // the device's id once it started
  };
  void open_device(const opener& open);
  // The device's id for `v`, 0 when it plays nothing of it; called under the lock.
  [[nodiscard]] voice_id device_id(voice_id v) const;
  void report();

  mutable std::mutex lock_;
  std::unique_ptr<audio_output> device_;
  bool done_ = false;  // the opening ended, with or without a device
  bool reported_ = false;
  std::string error_;
  std::vector<held> held_;
  voice_id next_ = held_base;
  float master_ = 1;
  std::thread opening_;
};

}  // namespace engine
