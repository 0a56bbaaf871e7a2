// A module as a build of another version makes it, for the tests of the
// loading of modules: its version is not the command's.
extern "C" {

__attribute__((visibility("default"))) const char* PavexModuleVersion() { return "0.9.0"; }

__attribute__((visibility("default"))) int PavexOtherVersionModule() { return 0; }

}  // extern "C"
