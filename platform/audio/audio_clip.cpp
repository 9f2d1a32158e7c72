/*
 * Turns the bytes of a WAV file into checked mono samples. Both public loaders end in parse_wav,
 * one with bytes handed to it, the other with a file read whole into memory. It walks the chunks
 * through a bounds-checking reader, keeps the format found in the fmt chunk, and uses it to
 * average the channels of the first data chunk. The reader's failures name the source and the byte
 * offset, and the clip's constructor makes the last checks on rate and samples.
 */
#include "platform/audio/audio_clip.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace engine {

namespace {

constexpr std::uint16_t format_pcm = 1;
constexpr std::uint16_t format_float = 3;
constexpr std::uint16_t format_extensible = 0xfffe;

// What decoding needs from a fmt chunk. After parse_format the tag is PCM or float, even for an
// extensible file.
struct wav_format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
  std::uint16_t block_align = 0;
};

// Little-endian access to the file's bytes. It owns neither the name nor the bytes, so both must
// outlive it.
class wav_reader {
 public:
  wav_reader(const std::string& name, std::span<const std::byte> bytes) : name_(name), b_(bytes) {}

  [[noreturn]] void fail(const std::string& what, std::size_t at) const {
    throw audio_clip_error(name_ + ": " + what + " (at byte " + std::to_string(at) + ")");
  }
  [[nodiscard]] std::uint32_t u32(std::size_t at) const {
    need(at, 4);
    return std::to_integer<std::uint32_t>(b_[at]) |
           std::to_integer<std::uint32_t>(b_[at + 1]) << 8 |
           std::to_integer<std::uint32_t>(b_[at + 2]) << 16 |
           std::to_integer<std::uint32_t>(b_[at + 3]) << 24;
  }
  [[nodiscard]] std::uint16_t u16(std::size_t at) const {
    need(at, 2);
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(b_[at]) |
                                      std::to_integer<unsigned>(b_[at + 1]) << 8);
  }
  [[nodiscard]] bool tag_is(std::size_t at, const char* four) const {
    need(at, 4);
    return std::memcmp(b_.data() + at, four, 4) == 0;
  }
  void need(std::size_t at, std::size_t n) const {
    if (at + n > b_.size()) fail("the file ends early", b_.size());
  }
  [[nodiscard]] std::size_t size() const { return b_.size(); }
  // Checks nothing, unlike the readers above: the caller must already know that the bytes it will
  // read lie inside the file.
  [[nodiscard]] const std::byte* at(std::size_t i) const { return b_.data() + i; }

 private:
  const std::string& name_;
  std::span<const std::byte> b_;
};

// Expects a format that passed parse_format, because the last case takes whatever is left as
// 32-bit PCM. Integer samples are divided by half their range; floats pass through unscaled.
float read_sample(const std::byte* p, const wav_format& f) {
  auto byte = [&](int i) { return std::to_integer<std::uint32_t>(p[i]); };
  if (f.tag == format_float) {
    const std::uint32_t bits = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      return (static_cast<float>(byte(0)) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(byte(0) | byte(1) << 8)) / 32768.0f;
    case 24: {
      // The three bytes go to the top of the word so that the shift back down spreads the sign
      // bit: ff ff ff becomes 0xffffff00 and then -1.
      const std::int32_t v =
          static_cast<std::int32_t>((byte(0) << 8 | byte(1) << 16 | byte(2) << 24)) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      const auto v =
          static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
  }
}

wav_format parse_format(const wav_reader& r, std::size_t at, std::uint32_t size) {
  if (size < 16) r.fail("the fmt chunk is " + std::to_string(size) + " bytes, fewer than 16", at);
  // The values follow the order of the struct, not of the file, where block align (12) comes
  // before bits (14).
  wav_format f{r.u16(at), r.u16(at + 2), r.u32(at + 4), r.u16(at + 14), r.u16(at + 12)};
  if (f.tag == format_extensible) {
    // The sub-format starts at offset 24 and its first two bytes hold the real tag, so 26 bytes
    // are the least that will do.
    if (size < 26) r.fail("an extensible fmt chunk without its sub-format", at);
    f.tag = r.u16(at + 24);
  }
  if (f.tag != format_pcm && f.tag != format_float)
    r.fail("sample format " + std::to_string(f.tag) + " is not PCM (1) or float (3)", at);
  if (f.channels == 0) r.fail("the file has no channels", at + 2);
  if (f.rate == 0) r.fail("the sample rate is 0", at + 4);
  const bool bits_ok = f.tag == format_float
                           ? f.bits == 32
                           : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bits_ok) r.fail(std::to_string(f.bits) + "-bit samples are not supported", at + 14);
  // Stereo 16-bit must give 4. Channels and bits are known to be above zero here, so a match also
  // means parse_wav can divide by the block align.
  if (f.block_align != f.channels * (f.bits / 8))
    r.fail("block align " + std::to_string(f.block_align) + " does not match " +
               std::to_string(f.channels) + " channel(s) of " + std::to_string(f.bits) + " bits",
           at + 12);
  return f;
}

}  // namespace

audio_clip::audio_clip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)), samples_(std::move(samples)), rate_(sample_rate) {
  if (rate_ <= 0)
    throw audio_clip_error(name_ + ": sample rate " + std::to_string(rate_) + " is not positive");
  for (std::size_t i = 0; i < samples_.size(); ++i)
    if (!std::isfinite(samples_[i]))
      throw audio_clip_error(name_ + ": sample " + std::to_string(i) + " is not a finite number");
}

audio_clip audio_clip::from_wav(std::string name, std::span<const std::byte> bytes) {
  // Copied first, because the name is moved into the clip while errors still need it.
  const std::string where = name;
  return parse_wav(where, std::move(name), bytes);
}

audio_clip audio_clip::parse_wav(const std::string& where, std::string name,
                                 std::span<const std::byte> bytes) {
  const wav_reader r(where, bytes);
  if (bytes.size() < 12 || !r.tag_is(0, "RIFF") || !r.tag_is(8, "WAVE"))
    r.fail("not a RIFF WAVE file", 0);
  std::optional<wav_format> format;
  // Fewer than 8 bytes left cannot hold a chunk header, so the walk ends there.
  for (std::size_t at = 12; at + 8 <= r.size();) {
    const std::uint32_t size = r.u32(at + 4);
    const std::size_t body = at + 8;
    // The subtraction cannot wrap, as the loop condition keeps body within the file.
    if (size > r.size() - body)
      r.fail("a chunk claims " + std::to_string(size) + " bytes past the end", at);
    if (r.tag_is(at, "fmt ")) {
      format = parse_format(r, body, size);
    } else if (r.tag_is(at, "data")) {
      if (!format) r.fail("the data chunk comes before the fmt chunk", at);
      const std::size_t frame_bytes = format->block_align;
      // An incomplete last frame is dropped: 10 bytes of 4-byte frames give 2 frames.
      const std::size_t frames = size / frame_bytes;
      std::vector<float> mono(frames);
      for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < format->channels; ++c)
          sum += read_sample(r.at(body + i * frame_bytes + c * (format->bits / 8)), *format);
        mono[i] = sum / format->channels;
      }
      // The constructor would refuse these samples too, but only by clip name; here the error
      // gives the file and the byte.
      for (std::size_t i = 0; i < frames; ++i)
        if (!std::isfinite(mono[i]))
          r.fail("sample " + std::to_string(i) + " is not a finite number", body + i * frame_bytes);
      // A rate too large for int turns negative in the cast, and the constructor then refuses it.
      return audio_clip(std::move(name), std::move(mono), static_cast<int>(format->rate));
    }
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  r.fail(format ? "no data chunk" : "no fmt chunk", bytes.size());
}

audio_clip audio_clip::load_wav(const std::filesystem::path& file, std::string name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw audio_clip_error(file.string() + ": cannot be opened");
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw audio_clip_error(file.string() + ": read error");
  if (name.empty()) name = file.stem().string();
  // The temporary path string lives until parse_wav returns, which covers the reader's reference
  // to it.
  return parse_wav(file.string(), std::move(name), std::as_bytes(std::span(raw)));
}

}  // namespace engine
