// The application folder and the data paths below it.
//
// The game builds paths the classic way, app folder + "\dat\s00", with "\"
// separators; data files live on a case-sensitive file system. The resolver
// maps such a name onto a real path inside the app folder and refuses any
// name that would leave it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace io {

// The data folder of the running executable (/proc/self/exe), found by
// DataFolderFor, without a trailing separator, unless SetAppFolder has
// overridden it.
std::string AppFolder();
// Where the data lives for an executable in exe_folder: exe_folder itself
// when it holds dat/ (the runnable build folder, or a copy of it), else
// <exe_folder>/../share/lumina-nocturne when that holds dat/ (an installed
// prefix, wherever it was moved), else exe_folder, so that what is missing
// is reported beside the executable.
std::string DataFolderFor(const std::string& exe_folder);
// For tests; an empty string goes back to the executable's folder.
void SetAppFolder(std::string folder);

// relative: a name below app_folder, "\" and "/" both separators, optionally
// starting with one separator ("\img\back01"). Refused, with one line on
// standard error naming the name, and nullopt: a ".." component, a NUL, a
// name starting with two separators or a drive letter ("C:"), or an empty
// component inside the name (an absolute name spliced in: "\snd\/etc/x").
// A trailing separator names the folder itself. Where a component does not
// exist under its exact name, it is looked up without regard to ASCII case
// (the first match in byte order wins). A component that exists under no
// spelling is kept as given, so the caller's open fails and names the path.
std::optional<std::string> ResolveDataPath(const std::string& app_folder, std::string_view relative);
// Why ResolveDataPath refuses relative ("it leaves the application folder"),
// or nullopt when it takes it; says nothing. The story checker asks this too.
std::optional<std::string_view> DataPathRefusal(std::string_view relative);
// ResolveDataPath(AppFolder(), relative).
std::optional<std::string> ResolveAppPath(std::string_view relative);

} // namespace io
