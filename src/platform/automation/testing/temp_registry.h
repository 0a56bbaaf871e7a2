// A registration store of its own for one test: a fresh folder, with
// PAVEX_REGISTRY pointing into it until the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace pavex::automation::fixture {

// Sets an environment variable (or unsets it, for nullopt) for its lifetime.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before set() runs, since setenv may invalidate the pointer from getenv. If the
    // variable was unset, old_ stays nullopt and the destructor unsets it again.
    if (const char* old = ::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnvironment() { set(old_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive this object, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

class TempRegistry {
 public:
  TempRegistry() : folder_(makeFolder()), environment_("PAVEX_REGISTRY", path().string()) {}
  ~TempRegistry() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::filesystem::path& folder() const { return folder_; }
  // The "store" folder does not exist at first, so code that writes here has to create it, as
  // updateStore does.
  std::filesystem::path path() const { return folder_ / "store" / "registry"; }

  // Gives an empty string when the file is missing, so a test cannot tell that from an empty file
  // by this alone.
  std::string text() const {
    std::ifstream file(path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void write(const std::string& text) const {
    std::filesystem::create_directories(path().parent_path());
    std::ofstream(path(), std::ios::binary) << text;
  }

 private:
  static std::filesystem::path makeFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "pavex-registry-XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    return name;
  }

  // Must be declared before environment_, whose initializer calls path() and so reads folder_.
  std::filesystem::path folder_;
  ScopedEnvironment environment_;
};

}  // namespace pavex::automation::fixture
