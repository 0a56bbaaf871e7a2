/*
 * Turns a chosen part of a component instance into JSON text: inspect() maps a word to a builder,
 * the builder reads the live controls, and the value is dumped as one string. The builders share
 * helpers for numbers, tags and list views, so these look alike wherever they appear. Keys come
 * out in the order written here, because the JSON type is the ordered one. A missing dialog or
 * progress window gives null and a missing result list an empty array, so the builders also work
 * before Init.
 */
#include "component/inspect.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "pavex/text/text.h"
#include "search/stop_flag.h"

namespace pavex::component {
namespace {

using json = nlohmann::ordered_json;
using text::toUtf8;

// Twips and tags as a person reads them: whole numbers without a fraction.
json number(double value) {
  // 9e15 lies below 2^53, so a whole double under it converts to an integer exactly: 1200.0 gives
  // 1200, while 1200.5 stays as it is. A NaN fails the first test and an infinity the second, so
  // neither reaches the cast, where the conversion would be undefined.
  if (std::floor(value) == value && std::fabs(value) < 9e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

json tagValue(const ui::Variant& tag) {
  // Null keeps an Empty tag apart from a tag that holds an empty text.
  if (tag.isEmpty()) return nullptr;
  if (tag.isNumber()) return number(tag.toNumber());
  return toUtf8(tag.toText());
}

json listJson(const ui::ListView& list) {
  json items = json::array();
  for (int p = 1; p <= list.count(); ++p) {
    const ui::ListItem& item = *list.item(p);
    items.push_back({{"key", toUtf8(item.key())},
                     {"text", toUtf8(item.text())},
                     {"tag", tagValue(item.tag())},
                     {"selected", item.selected()}});
  }
  return {{"tag", toUtf8(list.tag())},     {"visible", list.visible()},
          {"left", number(list.left())},   {"top", number(list.top())},
          {"width", number(list.width())}, {"height", number(list.height())},
          {"items", std::move(items)}};
}

json instanceJson(const TeskCLS_VornSearch& instance) {
  // Both windows are reported just as present or absent; their contents have builders of their
  // own.
  return {{"mlngHdbc", instance.hdbc()},
          {"mlngDbsFlag", instance.dbsFlag()},
          {"mblnCancelled", instance.cancelled()},
          {"gblnSearchStopped", search::gblnSearchStopped()},
          {"frmSt", instance.progress() != nullptr},
          {"frmSetItem", instance.dialog() != nullptr}};
}

json frmSetJson(const fieldconfig::FrmSet* dialog) {
  if (!dialog) return nullptr;
  json frames = json::array();
  // Control arrays are walked by their loaded indices, since numbers may have gaps once elements
  // are unloaded.
  for (int i : dialog->Frame1.indices())
    frames.push_back({{"height", number(dialog->Frame1(i)->height())}});
  json buttons = json::array();
  for (int i : dialog->cmdMoveItem.indices()) {
    buttons.push_back({{"top", number(dialog->cmdMoveItem(i)->top())}});
  }
  json tabs = json::array();
  for (int p = 1; p <= dialog->tabItem.count(); ++p) {
    const ui::Tab& tab = *dialog->tabItem.tab(p);
    tabs.push_back({{"key", toUtf8(tab.key())},
                    {"caption", toUtf8(tab.caption())},
                    {"tag", tagValue(tab.tag())},
                    {"top", number(tab.top())},
                    {"height", number(tab.height())},
                    {"selected", tab.selected()}});
  }
  json collection = json::array();
  // Entries stand in tab order and show control indices: with A, B and C added, B removed and D
  // added, this is [1, 3, 2].
  for (const auto& list : dialog->collectionListView) collection.push_back(list->index());
  json lists = json::array();
  for (int i : dialog->lstCanChoose.indices()) {
    // AddChooseItem loads lstCanChoose(i) before lstChose(i) and may stop between the two, so the
    // second list can be absent and is then shown as null.
    const ui::ListView* chose = dialog->lstChose(i);
    lists.push_back({{"index", i},
                     {"canChoose", listJson(*dialog->lstCanChoose(i))},
                     {"chose", chose ? listJson(*chose) : json(nullptr)}});
  }
  return {
      {"visible", dialog->visible()},
      {"tag", toUtf8(dialog->tag())},
      {"intCurrentTab", dialog->intCurrentTab},
      {"picture1",
       {{"top", number(dialog->Picture1.top())}, {"height", number(dialog->Picture1.height())}}},
      {"frames", std::move(frames)},
      {"cmdMoveItem", std::move(buttons)},
      {"tabs", std::move(tabs)},
      {"collectionListView", std::move(collection)},
      {"lists", std::move(lists)}};
}

json frmStateJson(const progress::FrmState* window) {
  if (!window) return nullptr;
  return {
      {"visible", window->visible()},
      {"topmost", window->topmost()},
      {"left", number(window->left())},
      {"top", number(window->top())},
      {"width", number(window->width())},
      {"height", number(window->height())},
      {"intStep", window->intStep},
      {"image2", {{"left", number(window->Image2.left())}, {"top", number(window->Image2.top())}}}};
}

json resultsJson(const search::ResultList* results) {
  json rows = json::array();
  if (!results) return rows;
  for (int p = 1; p <= results->count(); ++p) {
    const search::ResultRow row = results->row(p);
    rows.push_back(
        {{"text", toUtf8(row.text)},
         {"tag", toUtf8(row.tag)},
         {"sub",
          {toUtf8(row.sub[0]), toUtf8(row.sub[1]), toUtf8(row.sub[2]), toUtf8(row.sub[3])}}});
  }
  return rows;
}

}  // namespace

std::optional<std::string> inspect(const TeskCLS_VornSearch& instance, std::string_view what) {
  json value;
  if (what == "instance") {
    value = instanceJson(instance);
  } else if (what == "frmSet") {
    value = frmSetJson(instance.dialog());
  } else if (what == "results") {
    value = resultsJson(instance.results());
  } else if (what == "frmState") {
    value = frmStateJson(instance.progress());
  } else {
    // No text at all marks an unknown word, whereas the text "null" marks a known part that does
    // not exist at the moment.
    return std::nullopt;
  }
  return value.dump();
}

}  // namespace pavex::component
