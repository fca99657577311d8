// The program without a window: `corvane --headless ...`. Never creates a
// window and never waits for a user: questions answer No, dialogs Cancel, and
// every message goes to stderr. Returns the process exit code.
#pragma once

#include <optional>

namespace corvane {

// Options: --dump (the document model as JSON on stdout), --password PW (the
// candidate open password), --convert-to FORMAT (pdf: every page of every
// worksheet; png or bmp: one image per page of the first worksheet,
// NAME-N.EXT; vwd; txt: the body text of every worksheet, UTF-8 or with
// --encoding gbk GBK), --scale PERCENT and --dpi N for the images (100 and
// 96), --outdir DIR (made when missing), --help and --version; every other
// argument is a document path opened in turn. Exit status 0 when everything
// was done, 1 when a document could not be opened or written, 2 for a wrong
// command line (one line on stderr).
int RunHeadless(int argc, char** argv);

// What the command line settles before any Qt application object exists
// (so without a display): --help and --version print to stdout and give 0,
// a wrong command line one line on stderr and 2. nullopt when the program
// goes on, with the window or with RunHeadless.
std::optional<int> HandleEarlyOptions(int argc, char** argv);
// True when the arguments ask for the run without a window: --headless, or
// --convert-to or --dump, which imply it.
bool WantsHeadless(int argc, char** argv);

}  // namespace corvane
