/*
 * File and JSON helpers that report failure by their return value. WriteFileIfChanged uses
 * ReadFileBytes to compare old and new contents, and replaces the file through a temporary one
 * when they differ.
 */
#include "FileUtil.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace contenttool {

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out and does not set the bad bit; a read
    // error does.
    return !in.bad();
}

bool ParseJson(const std::string& text, rapidjson::Document& doc, std::string& error) {
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        error = "JSON parse error: NUL character before the end of the text (offset " + std::to_string(nul) + ")";
        // Leaves no half-built or older document behind for a caller to read after a failure.
        doc.SetNull();
        return false;
    }
    // The stream is bounded by the text's size, so the parser does not run past it.
    rapidjson::MemoryStream stream(text.data(), text.size());
    doc.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    if (doc.HasParseError()) {
        error = std::string("JSON parse error: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " (offset " +
                std::to_string(doc.GetErrorOffset()) + ")";
        doc.SetNull();
        return false;
    }
    return true;
}

bool WriteFileIfChanged(const std::filesystem::path& path, const std::string& bytes, bool* written) {
    if (written != nullptr) {
        *written = false;
    }
    std::string existing;
    // A missing or unreadable file counts as changed and is written.
    if (ReadFileBytes(path, existing) && existing == bytes) {
        return true;
    }
    std::error_code ec;
    if (path.has_parent_path()) {
        // The error is not looked at here: without the folder, opening the temporary file below
        // fails.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::filesystem::path temp = path;
    // The process id keeps two running tools from sharing a temporary file. It lies in the
    // target's folder, so the rename stays within one file system.
    temp += ".tmp" + std::to_string(::getpid());
    {
        // The stream's scope ends before the rename, so the buffered bytes are flushed and the
        // file is closed by then.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (written != nullptr) {
        *written = true;
    }
    return true;
}

std::string FileModifiedTimeText(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    // Local time, so the text depends on the machine's time zone.
    std::tm local{};
    const std::time_t when = info.st_mtime;
    if (::localtime_r(&when, &local) == nullptr) {
        return {};
    }
    char text[64];
    if (std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) {
        return {};
    }
    return text;
}

} // namespace contenttool
