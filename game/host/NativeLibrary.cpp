// The translation unit that gives libzindlemark.so a source of its own; everything the
// library exports comes from zm_game and zm_engine, linked in whole.
namespace zm {
extern const char* const kLibraryName = "zindlemark";
}
