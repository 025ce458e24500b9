// Where the config system reads files by name: the existence test and the stream over a whole
// file that the loaders, the default preprocessor and the re-reading of streamed classes use.
// Stand-in: disk files only; the open banks come first once the bank lookup exists
// (FileExists, QIFStreamB::AutoOpen), which then replaces these two bodies.
#pragma once

class QIStream;

// Whether the file name exists.
bool ConfigFileExists(const char *name);
// A new stream over the whole file name (failed when it cannot be opened); the caller
// deletes it.
QIStream *OpenConfigFile(const char *name);
