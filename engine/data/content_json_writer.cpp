/*
 * Turns a JSON tree into text by recursion and puts text on disk in one step. Write handles the
 * layout of objects and arrays and hands each leaf and key to Scalar, which sends floating-point
 * numbers through PythonFloat and leaves the rest to nlohmann. The file half does not depend on
 * the JSON half: it takes any string, writes and syncs a temporary file, then renames it.
 */
#include "engine/data/content_json_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr size_t kShortArray = 16;

bool IsShortNumeric(const nlohmann::ordered_json& value) {
    if (!value.is_array() || value.empty() || value.size() > kShortArray) return false;
    for (const auto& item : value) {
        if (!item.is_number()) return false;
    }
    return true;
}

// A double as Python's repr writes it: the shortest digits that read back (nlohmann's Grisu2 is
// sometimes one digit longer), fixed from 1e-4 up to 1e16 with ".0" on whole numbers, else an
// exponent of at least two digits.
std::string PythonFloat(double value) {
    char buffer[64];
    // Scientific form puts one digit before the point, so the digits and the exponent can be split
    // apart and laid out again below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, size_t(result.ptr - buffer));
    std::string sign;
    if (text.front() == '-') {
        sign = "-";
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exponent = 0;
    // from_chars takes a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    const int point = exponent + 1;  // digits before the decimal point
    const int count = int(digits.size());
    // 1234.5 arrives as digits 12345 with point 4 and is cut into "1234.5"; 300 has digit 3 and
    // point 3 and is padded to "300.0"; 0.00012 has point -3 and gets three zeros after "0.". With
    // point -4, 0.00001 falls through and becomes "1e-05".
    if (point > -4 && point <= 16) {
        if (point <= 0) return sign + "0." + std::string(size_t(-point), '0') + digits;
        if (point >= count) return sign + digits + std::string(size_t(point - count), '0') + ".0";
        return sign + digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    std::string mantissa = digits.substr(0, 1);
    if (count > 1) mantissa += "." + digits.substr(1);
    const std::string magnitude = std::to_string(std::abs(exponent));
    return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

// A scalar as Python's json.dumps(ensure_ascii=False) writes it; nlohmann agrees on integers
// and escapes.
std::string Scalar(const nlohmann::ordered_json& value) {
    if (value.is_number_float()) return PythonFloat(value.get<double>());
    // The replace handler puts a replacement character where a string holds invalid UTF-8; the
    // default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Write(const nlohmann::ordered_json& value, int indent, std::string& out) {
    const std::string pad(size_t(indent) * 2, ' ');
    if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        for (const auto& [key, item] : value.items()) {
            out += pad + "  " + Scalar(nlohmann::ordered_json(key)) + ": ";
            Write(item, indent + 1, out);
            // The count goes up before the comparison, so the last item gets no comma.
            out += ++i < value.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
        } else if (IsShortNumeric(value)) {
            out += "[";
            for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Scalar(value[i]);
            out += "]";
        } else {
            out += "[\n";
            for (size_t i = 0; i < value.size(); ++i) {
                out += pad + "  ";
                Write(value[i], indent + 1, out);
                out += i + 1 < value.size() ? ",\n" : "\n";
            }
            out += pad + "]";
        }
    } else {
        out += Scalar(value);
    }
}

}  // namespace

std::string FormatContentJson(const nlohmann::ordered_json& value) {
    std::string out;
    Write(value, 0, out);
    return out + "\n";
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    // Beside the file, so the rename stays on one file system and replaces it in one step.
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid());
    // Truncation clears whatever an earlier process with the same id may have left under this
    // name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A write cut off by a signal is tried again, and a short write goes on from where it
        // stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a system crash could leave the new
    // name on an incomplete file.
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    // close may overwrite errno, so the reason for a failed write or sync is kept here.
    const int savedErrno = errno;
    if (::close(fd) != 0 || !complete) {
        error = temporary.string() + ": " + std::strerror(complete ? errno : savedErrno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        error = file.string() + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
