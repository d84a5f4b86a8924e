// riridivu - piece-rate and hourly wage program
// libFuzzer target: the workbook reader's parser of the reading program's output. Whatever the
// bytes, it returns a result without reading outside them, and a sheet it accepts keeps to the
// bounds of a .xls sheet.
//   build/fuzz/fuzz_xlsframe -max_total_time=60 [corpus folder]

#include <common/xlsframe.h>
#include <common/xlsproto.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray output = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                      qsizetype(size));
    XlsSheetData sheet;
    if (ParseXlsOutput(output, &sheet) == XlsParse::Ok) {
        if (sheet.rows < 0 || sheet.rows > int(xlsproto::MaxRows) || sheet.columns < 0
            || sheet.columns > int(xlsproto::MaxColumns) || sheet.sheets < 1)
            std::abort();
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
            if (int(it.key() / xlsproto::MaxColumns) >= sheet.rows
                || int(it.key() % xlsproto::MaxColumns) >= sheet.columns)
                std::abort();
        }
    }
    return 0;
}
