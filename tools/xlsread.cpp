// riridivu - piece-rate and hourly wage program
// riridivu-xlsread <workbook> <sheet index>: reads one sheet of an .xls workbook with FreeXL and
// writes it on the standard output in the frames of common/xlsproto.h. The program's workbook
// reader starts it for every sheet it reads, so a damaged workbook that crashes, loops or
// exhausts memory in the parsing library takes down only this process: it runs under limits of
// address space and processor time, and the reader trusts nothing it writes.

#include <common/xlsproto.h>

#include <freexl.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace xlsproto;

std::string g_out;

void put32(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xff));
}

void frame(char tag, const std::string &payload)
{
    g_out.push_back(tag);
    put32(g_out, uint32_t(payload.size()));
    g_out += payload;
    if (g_out.size() >= 1 << 16) {
        if (std::fwrite(g_out.data(), 1, g_out.size(), stdout) != g_out.size())
            std::_Exit(3); // the reader has gone
        g_out.clear();
    }
}

int finish()
{
    frame(TagEnd, std::string());
    if (std::fwrite(g_out.data(), 1, g_out.size(), stdout) != g_out.size()
        || std::fflush(stdout) != 0)
        return 3;
    return 0;
}

int status(XlsStatus code)
{
    frame(TagStatus, std::string(1, char(code)));
    return finish();
}

void limit(int resource, rlim_t value)
{
    rlimit r{};
    if (getrlimit(resource, &r) == 0 && (r.rlim_max == RLIM_INFINITY || r.rlim_max > value)) {
        r.rlim_cur = value;
        r.rlim_max = value;
        setrlimit(resource, &r);
    }
}

// Text cut to the most the reader takes, on a character boundary.
std::string text(const char *value)
{
    if (!value)
        return std::string();
    size_t n = std::strlen(value);
    if (n > MaxText) {
        n = MaxText;
        while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xc0) == 0x80)
            --n;
    }
    return std::string(value, n);
}

} // namespace

int main(int argc, char **argv)
{
    limit(RLIMIT_AS, AddressSpaceBytes);
    limit(RLIMIT_CPU, CpuSeconds);
    limit(RLIMIT_CORE, 0);
    if (argc != 3)
        return 2;
    char *end = nullptr;
    errno = 0;
    const long index = std::strtol(argv[2], &end, 10);
    if (errno != 0 || !end || *end || index < 0 || index > 65535)
        return 2;

    g_out.assign(Magic, Magic + MagicSize);
    if (FILE *probe = std::fopen(argv[1], "rb"))
        std::fclose(probe);
    else
        return status(StatusUnreadable);

    const void *handle = nullptr;
    if (freexl_open(argv[1], &handle) != FREEXL_OK || !handle)
        return status(StatusNotXls);
    unsigned int value = 0;
    // A protected workbook opens, but its cells would read as garbage.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &value) != FREEXL_OK
        || value == FREEXL_BIFF_OBFUSCATED)
        return status(StatusPassword);
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
        return status(StatusNoSheets);
    const unsigned int sheets = value;
    // A sheet declaring more rows or columns than a .xls sheet holds marks a damaged workbook,
    // whichever sheet is read.
    for (unsigned int sheet = 0; sheet < sheets && sheet <= 65535; ++sheet) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheet)) == FREEXL_OK
            && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK
            && (rows > MaxRows || columns > MaxColumns))
            return status(StatusTooLarge);
    }
    if (unsigned(index) >= sheets
        || freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return status(StatusNoSuchSheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return status(StatusNoSuchSheet);
    if (rows > MaxRows || columns > MaxColumns)
        return status(StatusTooLarge);
    if (rows == 0 || columns == 0)
        rows = columns = 0;

    frame(TagStatus, std::string(1, char(StatusOk)));
    std::string payload;
    put32(payload, sheets);
    frame(TagSheets, payload);
    payload.clear();
    put32(payload, rows);
    put32(payload, columns);
    frame(TagDimensions, payload);

    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, row, column, &v) != FREEXL_OK)
                continue;
            payload.clear();
            put32(payload, row);
            payload.push_back(char(column & 0xff));
            payload.push_back(char(column >> 8));
            switch (v.type) {
            case FREEXL_CELL_INT: {
                payload.push_back(char(CellInt));
                const int64_t n = v.value.int_value;
                put32(payload, uint32_t(uint64_t(n) & 0xffffffffu));
                put32(payload, uint32_t(uint64_t(n) >> 32));
                break;
            }
            case FREEXL_CELL_DOUBLE: {
                payload.push_back(char(CellDouble));
                uint64_t bits = 0;
                std::memcpy(&bits, &v.value.double_value, sizeof bits);
                put32(payload, uint32_t(bits & 0xffffffffu));
                put32(payload, uint32_t(bits >> 32));
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                payload.push_back(char(CellText));
                payload += text(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                payload.push_back(char(CellDate));
                payload += text(v.value.text_value);
                break;
            default:
                continue;
            }
            frame(TagCell, payload);
        }
    }
    freexl_close(handle);
    return finish();
}
