// riridivu - piece-rate and hourly wage program
#pragma once

// What the workbook reading program (riridivu-xlsread) writes on its standard output for the
// workbook reader of the program, which starts it. Plain C++: the reading program links
// nothing but FreeXL.
//
// The output is the magic "RXLS" and the version byte 1, then frames: a tag byte, the payload's
// length (32 bits, little-endian), the payload. All numbers are little-endian.
//   'S' status, 1 byte (XlsStatus). Always the first frame; anything but Ok ends the output.
//   'W' sheet count, 4 bytes.
//   'D' the sheet's dimensions: rows, 4 bytes; columns, 4 bytes.
//   'C' one cell that is not empty: row, 4 bytes; column, 2 bytes; kind, 1 byte (XlsCellKind);
//       Int and Double: 8 bytes; Text and Date: UTF-8 text.
//   'E' the end: no payload, nothing follows.
// The order is S, then W, D and the cells for Ok, then E.

#include <cstdint>

namespace xlsproto {

inline constexpr char Magic[] = {'R', 'X', 'L', 'S', 1};
inline constexpr int MagicSize = 5;
inline constexpr int HeaderSize = 5; // tag and length

/// The most a .xls sheet holds.
inline constexpr uint32_t MaxRows = 65536;
inline constexpr uint32_t MaxColumns = 256;
/// The longest cell text passed on (a cell holds at most 32,767 characters).
inline constexpr uint32_t MaxText = 256 * 1024;

enum Tag : char {
    TagStatus = 'S',
    TagSheets = 'W',
    TagDimensions = 'D',
    TagCell = 'C',
    TagEnd = 'E',
};

enum XlsStatus : uint8_t {
    StatusOk = 0,
    StatusUnreadable = 1, // the file cannot be opened for reading
    StatusNotXls = 2,     // not an .xls workbook
    StatusPassword = 3,   // protected by a password
    StatusNoSheets = 4,
    StatusNoSuchSheet = 5,
    StatusTooLarge = 6,   // more rows or columns than a .xls sheet holds
    StatusLast = StatusTooLarge,
};

enum XlsCellKind : uint8_t {
    CellInt = 1,
    CellDouble = 2,
    CellText = 3,
    CellDate = 4, // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
};

/// Limits the reading program runs under.
inline constexpr uint64_t AddressSpaceBytes = 512ull * 1024 * 1024;
inline constexpr unsigned CpuSeconds = 20;

} // namespace xlsproto
