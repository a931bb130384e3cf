#include "platform/audio/AudioInternal.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <new>

namespace audio::detail {

namespace {

struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

Result DecodeFile(const std::string& path, SoundData* out) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::exists(file, error)) {
        return Result::FileNotFound;
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        return Result::FileBad;
    }

    SF_INFO info{};
    std::unique_ptr<SNDFILE, FileCloser> handle(sf_open(path.c_str(), SFM_READ, &info));
    if (!handle) {
        return sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT ? Result::Format : Result::FileBad;
    }
    if (info.channels < 1 || info.channels > 2) {
        return Result::Format;
    }
    if (info.samplerate <= 0) {
        return Result::FileBad;
    }

    try {
        SoundData data;
        data.channels = info.channels;
        data.sampleRate = info.samplerate;
        constexpr sf_count_t kChunk = 8192;
        if (info.frames > 0 && info.frames < (sf_count_t{1} << 31)) {
            data.samples.reserve(static_cast<std::size_t>(info.frames) * data.channels);
        }
        std::vector<float> chunk(static_cast<std::size_t>(kChunk) * data.channels);
        for (;;) {
            const sf_count_t got = sf_readf_float(handle.get(), chunk.data(), kChunk);
            if (got <= 0) {
                break;
            }
            data.samples.insert(data.samples.end(), chunk.begin(),
                                chunk.begin() + static_cast<std::ptrdiff_t>(got * data.channels));
        }
        if (sf_error(handle.get()) != SF_ERR_NO_ERROR) {
            return Result::FileBad;
        }
        data.frames = data.samples.size() / static_cast<std::size_t>(data.channels);
        *out = std::move(data);
    } catch (const std::bad_alloc&) {
        return Result::Memory;
    }
    return Result::Ok;
}

} // namespace audio::detail
