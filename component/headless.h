// The program without a window: `corvane --headless ...`. Never creates a
// window and never waits for a user: questions answer No, dialogs Cancel, and
// every message goes to stderr. Returns the process exit code.
#pragma once

namespace corvane {

// Options: --dump (the document model as JSON on stdout), --password PW (the
// candidate open password), --convert-to FORMAT (vwd; png or bmp: one image
// per page of the first worksheet, NAME-N.EXT), --scale PERCENT and --dpi N
// for the images (100 and 96), and --outdir DIR; every other argument is a
// document path opened in turn.
int RunHeadless(int argc, char** argv);

}  // namespace corvane
