/*
 * Turns a folder into the ordered list of databases that a connection opens. The two fixed
 * databases go in first, then a scan of the folder gathers further candidates, which are sorted
 * and added unless their name is taken. The order matters to the caller, which opens the first
 * entry as the main database and attaches the rest in turn.
 */
#include "sqlite_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "identifier.h"

namespace zavazaz {
namespace {

namespace fs = std::filesystem;

bool isListed(const std::vector<DatabaseFile>& files, std::string_view name) {
  return std::any_of(files.begin(), files.end(),
                     [&](const DatabaseFile& file) { return sameName(file.name, name); });
}

DatabaseFile fileOf(const fs::path& directory, std::string name) {
  // The path is built before the name is moved from; the other way round it would be made from an
  // emptied string.
  std::string path = (directory / (name + ".db")).string();
  return DatabaseFile{std::move(name), std::move(path)};
}

}  // namespace

Status listDatabaseFiles(std::string_view directory, OpenMode mode,
                         std::vector<DatabaseFile>* files) {
  files->clear();
  if (directory.empty()) return Status::error("the sqlite: target names no folder");
  std::error_code error;
  const fs::path folder = fs::absolute(fs::path(directory), error);
  if (!error && mode == OpenMode::kReadWrite) fs::create_directories(folder, error);
  // The last !error leaves a lookup that itself failed to the general message below.
  if (!error && mode == OpenMode::kReadOnly && !fs::is_directory(folder, error) && !error) {
    return Status::error(folder.string() + ": no such folder");
  }
  if (error) return Status::error(std::string(directory) + ": " + error.message());

  files->push_back(fileOf(folder, kSystemDatabase));
  files->push_back(fileOf(folder, kDataDatabase));
  if (mode == OpenMode::kReadOnly) {
    for (const DatabaseFile& file : *files) {
      if (!fs::is_regular_file(file.path, error)) {
        return Status::error(file.path + ": " +
                             (error ? error.message() : "no such database file"));
      }
    }
  }
  std::vector<DatabaseFile> others;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    // An entry that cannot be examined is skipped without ending the scan: increment() sets the
    // error anew before the loop tests it.
    if (path.extension() != ".db" || !it->is_regular_file(error)) continue;
    std::string name = path.stem().string();
    if (!isPlainIdentifier(name)) continue;
    others.push_back(fileOf(folder, std::move(name)));
  }
  if (error) return Status::error(folder.string() + ": " + error.message());
  std::sort(others.begin(), others.end(),
            [](const DatabaseFile& a, const DatabaseFile& b) { return a.name < b.name; });
  // The scan meets the first two databases again, and they drop out here. Of Abc.db and abc.db the
  // first is kept, as capitals sort before small letters.
  for (DatabaseFile& file : others) {
    if (!isListed(*files, file.name)) files->push_back(std::move(file));
  }
  return Status::ok();
}

}  // namespace zavazaz
