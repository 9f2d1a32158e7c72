/*
 * Puts an audio output in front of a device that may still be opening on a worker thread. Until
 * the opening ends, plays wait in held_ under ids counted up from held_base; open_device then
 * starts them on the device, and later calls pass straight through. One lock covers the device,
 * the queue and the master volume, so a play lands either in the queue or on the device.
 */
#include "platform/audio/background_audio_output.hpp"

#include <algorithm>

#include "platform/diag/log.hpp"

namespace engine {

background_audio_output::background_audio_output(opener open) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  open_device(open);  // a page without threads: the browser's audio opens at once
#else
  // Started in the body, when the other members are built, since open_device uses them at once.
  opening_ = std::thread([this, open = std::move(open)] { open_device(open); });
#endif
}

background_audio_output::~background_audio_output() {
  // The thread works on this object's members, so it must end before they are destroyed.
  if (opening_.joinable()) opening_.join();
}

void background_audio_output::open_device(const opener& open) {
  std::string error;
  // Runs outside the lock, so the game's calls do not wait for the driver.
  std::unique_ptr<audio_output> device = open(&error);
  const std::lock_guard guard(lock_);
  done_ = true;
  if (!device) {
    error_ = error.empty() ? std::string("the sound device did not open") : error;
    held_.clear();
    return;
  }
  device->set_master_volume(master_);
  // Notes the device's id for each queued voice, so that callers can go on using the id they were
  // given.
  for (held& h : held_) h.started = device->play(h.play);
  device_ = std::move(device);
}

bool background_audio_output::wait_open() {
  if (opening_.joinable()) opening_.join();
  report();
  const std::lock_guard guard(lock_);
  return device_ != nullptr;
}

// The log belongs to the game's thread, so a failed opening is told from there.
void background_audio_output::report() {
  std::string error;
  {
    const std::lock_guard guard(lock_);
    // Silent while opening, after success and once told.
    if (!done_ || reported_ || device_) return;
    reported_ = true;
    error = error_;
  }
  log::warning("no sound: " + error + "; playing silent");
}

voice_id background_audio_output::device_id(voice_id v) const {
  // Ids below held_base are the device's own.
  if (v < held_base) return v;
  for (const held& h : held_)
    if (h.id == v) return h.started;
  return 0;
}

voice_id background_audio_output::play(const sound_play& p) {
  report();
  const std::lock_guard guard(lock_);
  if (device_) return device_->play(p);
  const voice_id id = next_++;
  // After a failed opening nothing is queued, but the caller still gets a new id.
  if (!done_) {
    sound_play kept = p;
    kept.source = {};
    held_.push_back({id, std::move(kept)});
  }
  return id;
}

// A held voice stopped or whose time ran out before the device opened is never heard.
void background_audio_output::stop(voice_id v) {
  const std::lock_guard guard(lock_);
  if (device_) {
    // Must precede the erase, which drops the entry device_id reads.
    if (const voice_id d = device_id(v)) device_->stop(d);
  }
  std::erase_if(held_, [&](const held& h) { return h.id == v; });
}

void background_audio_output::release(voice_id v) {
  const std::lock_guard guard(lock_);
  if (device_) {
    if (const voice_id d = device_id(v)) device_->release(d);
  }
  std::erase_if(held_, [&](const held& h) { return h.id == v; });
}

void background_audio_output::adjust(voice_id v, float volume, float pan) {
  const std::lock_guard guard(lock_);
  if (device_) {
    if (const voice_id d = device_id(v)) device_->adjust(d, volume, pan);
    return;
  }
  for (held& h : held_)
    if (h.id == v) {
      h.play.volume = volume;
      h.play.pan = pan;
    }
}

void background_audio_output::set_master_volume(float volume) {
  const std::lock_guard guard(lock_);
  master_ = volume;
  if (device_) device_->set_master_volume(volume);
}

}  // namespace engine
