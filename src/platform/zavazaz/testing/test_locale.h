// A GBK locale made for a test (the narrow codeset of a Chinese Windows is
// GBK, code page 936), in force while the object lives. Tests skip where
// localedef cannot make one.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace zavazaz::testing {

class GbkLocale {
 public:
  GbkLocale() {
    folder_ =
        std::filesystem::temp_directory_path() / ("zavazaz-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::string command =
        "localedef -i zh_CN -f GBK " + (folder_ / "zh_CN.GBK").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    previous_ = std::setlocale(LC_ALL, nullptr);
    setenv("LOCPATH", folder_.c_str(), 1);
    active_ = std::setlocale(LC_ALL, "zh_CN.GBK") != nullptr;
  }
  ~GbkLocale() {
    if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
    unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  GbkLocale(const GbkLocale&) = delete;
  GbkLocale& operator=(const GbkLocale&) = delete;

  bool active() const { return active_; }

 private:
  std::filesystem::path folder_;
  std::string previous_;
  bool active_ = false;
};

}  // namespace zavazaz::testing
