/*
 * Turns a sound file into interleaved float samples in memory. DecodeFile loads all the bytes
 * first, then lets libsndfile pull from them through the small callbacks, which share one
 * MemoryFile as their read position. Keeping the raw bytes lets the WAV and Ogg checks look for a
 * cut file after decoding. A cut file that still yields frames succeeds with a note, while one
 * that yields none is refused.
 */
#include "platform/audio/AudioInternal.h"

#include "platform/RegularFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace audio::detail {

namespace {

// unique_ptr does not call its deleter on null, so a failed open never reaches sf_close.
struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// The whole file in memory, read by libsndfile through its virtual I/O.
struct MemoryFile {
    // Only a reference, so the string must outlive the MemoryFile and stay unchanged while
    // libsndfile reads.
    const std::string& bytes;
    sf_count_t at = 0;
};

MemoryFile& Of(void* data) { return *static_cast<MemoryFile*>(data); }

sf_count_t Length(void* data) { return static_cast<sf_count_t>(Of(data).bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* data) {
    MemoryFile& f = Of(data);
    const sf_count_t base = whence == SEEK_CUR ? f.at : whence == SEEK_END ? Length(data) : 0;
    const sf_count_t to = base + offset;
    // Seeking exactly to the end is allowed; a refused seek leaves the position where it was.
    if (to < 0 || to > Length(data))
        return -1;
    f.at = to;
    return f.at;
}

sf_count_t Read(void* out, sf_count_t count, void* data) {
    MemoryFile& f = Of(data);
    // Limits the request to what is left: with 100 bytes remaining, a request for 4096 copies 100,
    // and the next one returns 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, Length(data) - f.at));
    std::memcpy(out, f.bytes.data() + f.at, static_cast<std::size_t>(n));
    f.at += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* data) { return Of(data).at; }

// The caller must make sure four bytes exist at the offset. Going through unsigned char stops a
// byte such as 0x80 from being sign-extended over the higher bits.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// Whether a WAV file's data chunk, or the chunk list before it, claims more
// bytes than the file holds (libsndfile quietly plays what is there).
bool WavEndsEarly(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return false;
    // Chunks start after the 12 bytes of RIFF tag, size and WAVE tag.
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le32(b, at + 4);
        // The walk ends at the data chunk: a claim of 1000 bytes with 600 left is a cut file. A
        // size of 0xFFFFFFFF is taken as "length not known" and is not held against the file.
        if (b.compare(at, 4, "data") == 0)
            return size != 0xFFFFFFFFu && size > b.size() - (at + 8);
        // Chunks are padded to an even length, so a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return at != b.size(); // a chunk header cut, or a chunk claiming more than is left
}

// Whether an Ogg file ends without its last page whole and marked as the
// end of the stream.
bool OggEndsEarly(const std::string& b) {
    if (b.compare(0, 4, "OggS") != 0)
        return false;
    const std::size_t last = b.rfind("OggS");
    // An Ogg page header has 27 fixed bytes, the last of which counts the segment table entries
    // that follow.
    if (last + 27 > b.size())
        return true;
    const std::size_t segments = static_cast<unsigned char>(b[last + 26]);
    if (last + 27 + segments > b.size())
        return true;
    std::size_t body = 0;
    // The table entries add up to the page body: entries 255 and 10 give 265, so the page needs 27
    // + 2 + 265 = 294 bytes.
    for (std::size_t i = 0; i < segments; ++i)
        body += static_cast<unsigned char>(b[last + 27 + i]);
    const bool endOfStream = (static_cast<unsigned char>(b[last + 5]) & 0x04u) != 0;
    return !endOfStream || last + 27 + segments + body > b.size();
}

} // namespace

Result DecodeFile(const std::string& path, SoundData* out, std::string* note) {
    std::string bytes, problem;
    if (!platform::ReadRegularFile(path, platform::kSoundFile.maxBytes, bytes, problem)) {
        if (problem.empty())
            return Result::FileNotFound;
        if (note != nullptr)
            *note = problem;
        return Result::FileBad;
    }
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    SF_INFO info{};
    // Declared after the bytes, the MemoryFile and the callbacks, so it is closed before any of
    // them goes away.
    std::unique_ptr<SNDFILE, FileCloser> handle(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!handle) {
        // With no handle to ask, libsndfile reports the error of the failed open through a null
        // argument.
        const int error = sf_error(nullptr);
        if (note != nullptr)
            *note = sf_error_number(error);
        return error == SF_ERR_UNRECOGNISED_FORMAT ? Result::Format : Result::FileBad;
    }
    if (info.channels < 1 || info.channels > 2) {
        if (note != nullptr)
            *note = std::to_string(info.channels) + " channels; one or two are played";
        return Result::Format;
    }
    if (info.samplerate <= 0) {
        return Result::FileBad;
    }

    // Samples gather in a local SoundData that is moved out only at the end, so a failure leaves
    // the caller's object untouched.
    try {
        SoundData data;
        data.channels = info.channels;
        data.sampleRate = info.samplerate;
        constexpr sf_count_t kChunk = 8192;
        // The header's frame count only sizes the reservation. A count outside the limit is
        // ignored here, and the vector grows with what really decodes.
        if (info.frames > 0 && info.frames < kMaxDecodedFrames) {
            data.samples.reserve(static_cast<std::size_t>(info.frames) * data.channels);
        }
        std::vector<float> chunk(static_cast<std::size_t>(kChunk) * data.channels);
        for (;;) {
            const sf_count_t got = sf_readf_float(handle.get(), chunk.data(), kChunk);
            if (got <= 0) {
                break;
            }
            // Checked before appending, in frames rather than samples, so stereo and mono share
            // the same limit of 33554432 frames.
            if (data.samples.size() / static_cast<std::size_t>(data.channels) + static_cast<std::size_t>(got) >
                static_cast<std::size_t>(kMaxDecodedFrames)) {
                if (note != nullptr)
                    *note = "decodes to more than " + std::to_string(kMaxDecodedFrames) + " frames";
                return Result::Memory;
            }
            data.samples.insert(data.samples.end(), chunk.begin(),
                                chunk.begin() + static_cast<std::ptrdiff_t>(got * data.channels));
        }
        data.frames = data.samples.size() / static_cast<std::size_t>(data.channels);
        // A read returns 0 at the end and on an error alike, so the handle is asked which one it
        // was.
        const bool readError = sf_error(handle.get()) != SF_ERR_NO_ERROR;
        // An MP3's frame count is an estimate from its bit rate, so only the
        // other formats' headers are held to what decodes.
        const bool countIsExact = (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
        const bool early = readError || WavEndsEarly(bytes) || OggEndsEarly(bytes) ||
                           (countIsExact && info.frames > 0 && data.frames < static_cast<std::size_t>(info.frames));
        if (early && data.frames == 0) {
            if (note != nullptr)
                *note = "ends before its header says, and nothing of it decodes";
            return Result::FileBad;
        }
        if (early && note != nullptr)
            *note = "ends before its header says; playing the " + std::to_string(data.frames) +
                    " frames that decode";
        *out = std::move(data);
    } catch (const std::bad_alloc&) {
        return Result::Memory;
    }
    return Result::Ok;
}

} // namespace audio::detail
