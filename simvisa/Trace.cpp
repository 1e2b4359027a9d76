/*
 * Appends one text line per traced call to a log file. Open turns the trace on, Write assembles
 * the line in a reused buffer and flushes it, and Close turns the trace off. The file pointer is
 * the on/off state, so Write without an open file does nothing. Bytes makes binary data fit on one
 * line for the detail column.
 */
#include "simvisa/Trace.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace simvisa {

namespace {

constexpr std::size_t kTimeTextSize = 32;
constexpr std::size_t kStatusTextSize = 16;
constexpr long kNanosecondsPerMicrosecond = 1000;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;
constexpr std::size_t kHexEscapeSize = 5; // "\xHH" and zero

std::string TimeText() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    std::array<char, kTimeTextSize> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
    // strftime has no fraction of a second, so it is added where its text ends: 412345678 ns
    // become .412345.
    std::snprintf(text.data() + length, text.size() - length, ".%06ld",
                  now.tv_nsec / kNanosecondsPerMicrosecond);
    return text.data();
}

} // namespace

// Opening the current path again keeps the file. Another path closes the old file first, so a
// failure leaves the trace off.
bool CTrace::Open(const std::string &path) {
    if (m_file != nullptr && path == m_path)
        return true;
    Close();
    m_file = std::fopen(path.c_str(), "a");
    if (m_file == nullptr) {
        std::fprintf(stderr, "simvisa: %s: SIMVISA_LOG: cannot be opened: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    m_path = path;
    return true;
}

void CTrace::Close() {
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}

void CTrace::Write(std::string_view function, ViObject object, std::string_view resource,
                   std::string_view detail, ViStatus status) {
    if (m_file == nullptr)
        return;
    std::array<char, kStatusTextSize> statusText{};
    // As an unsigned value a negative error prints as eight hex digits.
    std::snprintf(statusText.data(), statusText.size(), "0x%08X", static_cast<ViUInt32>(status));
    m_line = TimeText();
    m_line += ' ';
    m_line += function;
    m_line += ' ';
    m_line += std::to_string(object);
    m_line += ' ';
    // The dash keeps the column in place when there is no text.
    m_line += resource.empty() ? std::string_view("-") : resource;
    m_line += ' ';
    m_line += detail.empty() ? std::string_view("-") : detail;
    m_line += ' ';
    m_line += statusText.data();
    m_line += '\n';
    std::fwrite(m_line.data(), 1, m_line.size(), m_file);
    // Flushed per line, so the lines survive if the process crashes later.
    std::fflush(m_file);
}

// Null data gives an empty pair of quotes whatever the count. Backslash and quote are escaped too,
// so the text stays unambiguous.
std::string CTrace::Bytes(const void *data, std::size_t count) {
    std::string text = "\"";
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; bytes != nullptr && i < count; ++i) {
        // Unsigned, so bytes from 0x80 up compare as large values and print as two digits, such as
        // \xFF.
        const unsigned char c = bytes[i];
        switch (c) {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '"':
            text += "\\\"";
            break;
        default:
            if (c >= kFirstPrintable && c <= kLastPrintable) {
                text += static_cast<char>(c);
            } else {
                std::array<char, kHexEscapeSize> hex{};
                std::snprintf(hex.data(), hex.size(), "\\x%02X", c);
                text += hex.data();
            }
        }
    }
    text += '"';
    return text;
}

} // namespace simvisa
