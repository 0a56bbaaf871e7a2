// The databases, tables and columns the component reads and writes.
#pragma once

namespace pavex::dbaccess {

// The host's system database, with the catalog tables SMTN and SMCN.
inline constexpr char16_t kSystemDatabase[] = u"TESK_SYS";
// The data database, with the systems' main tables and the settings table XTJS.
inline constexpr char16_t kDataDatabase[] = u"TESK_DATA";

// The settings table and its row-number column.
inline constexpr char16_t kSettingsTable[] = u"XTJS";
inline constexpr char16_t kSettingsRowNumber[] = u"CL00";

// The database kind under which readers take the first row with
// sysBufferTableMoveNext and select no database of their own.
inline constexpr int kDbsKindWithoutSelection = 2;

}  // namespace pavex::dbaccess
