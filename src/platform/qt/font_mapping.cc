/*
 * Turns a model font into a QFont carrying a list of families: the asked-for name first, then the
 * face fontconfig picks for it. Qt walks that list in order, so the second name matters only when
 * the first is not installed. The fontconfig match is costly, so its result is kept for the life
 * of the process.
 */
#include "font_mapping.h"

#include <fontconfig/fontconfig.h>

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

#include "pavex/text/text.h"

namespace pavex::ui::qt {
namespace {

// fontconfig's best face for FAMILY in the language of CHARSET, or "".
QString MatchedFamily(const std::u16string& family, Charset charset) {
  FcPattern* pattern = FcPatternCreate();
  const std::string name = text::toUtf8(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  if (charset == Charset::kGb2312) {
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("zh-cn"));
    // The pattern takes its own copy of the language set, so the set is destroyed here.
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  }
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration and the defaults.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  QString matched;
  FcChar8* matchedName = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &matchedName) == FcResultMatch) {
    // matchedName points into match, so it is copied before match is destroyed.
    matched = QString::fromUtf8(reinterpret_cast<const char*>(matchedName));
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return matched;
}

// The families to try for a model family, first the family itself; looked
// up once per family and character set.
const QStringList& Families(const std::u16string& family, Charset charset) {
  // Map nodes never move and none is erased, so the returned reference stays valid. There is no
  // lock around it.
  static std::map<std::pair<std::u16string, Charset>, QStringList> known;
  const auto key = std::make_pair(family, charset);
  auto it = known.find(key);
  if (it == known.end()) {
    QStringList families{QString::fromStdU16String(family)};
    const QString fallback = MatchedFamily(family, charset);
    if (!fallback.isEmpty() && fallback != families.front()) families.push_back(fallback);
    it = known.emplace(key, std::move(families)).first;
  }
  return it->second;
}

}  // namespace

QFont ToQFont(const Font& font) {
  QFont out;
  out.setFamilies(Families(font.name, font.charset));
  out.setPointSizeF(font.sizePoints);
  return out;
}

}  // namespace pavex::ui::qt
