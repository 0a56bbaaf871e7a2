// The registry of searched systems, kept in the field-selection dialog.
//
// A registered system is three things created and removed together: a tab of
// `tabItem` (Key = main table name in upper case, Caption = description, Tag
// Empty until its fields are loaded in an opening of the dialog), a pair of
// list views lstCanChoose(i) / lstChose(i) under one control index i >= 1
// (the lowest index free when it was added), and the entry of
// `collectionListView` at the tab's position, which is lstCanChoose(i).
// Invariant: as many tabs as entries; entry k's pair is loaded; indices are
// distinct. Nothing of the registry is stored.
#pragma once

#include <cstdint>
#include <string>

#include "fieldconfig/frm_set.h"
#include "pavex/base/status.h"

namespace pavex::component {

// Results of AddChooseItem.
inline constexpr std::int32_t kRegistered = 0;
inline constexpr std::int32_t kAlreadyRegistered = 1;
inline constexpr std::int32_t kNoRoomForTabRows = 2;
// Results of remvoeChooseItem.
inline constexpr std::int32_t kRemoved = 0;
inline constexpr std::int32_t kNotRegistered = 1;

// Registers a system. *result is one of the three codes above; an error
// status (a failing control) keeps the steps done so far.
Status AddChooseItem(fieldconfig::FrmSet& frmSet, const std::u16string& strMainTableName,
                     const std::u16string& strSystemDescription, std::int32_t* result);

// Removes a system: its tab, its pair and its entry. Its stored field
// choices are not touched.
Status remvoeChooseItem(fieldconfig::FrmSet& frmSet, const std::u16string& strMainTableName,
                        std::int32_t* result);

// Keeps the lists' container right below the lowest tab row. False when
// there are no tabs, or when there was no room: then it removed the last tab.
bool FitTabRows(fieldconfig::FrmSet& frmSet);

}  // namespace pavex::component
