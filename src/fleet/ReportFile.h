#pragma once

#include <string>

// Puts `text` in place as the file `path`, for a reader that picks the file up on its own
// schedule (node_exporter's textfile collector): the text goes to a temporary file in the same
// folder, is flushed to the disk and renamed over the old file, so a reader sees the old whole
// file or the new one. The file is readable by all (0644) whatever the umask, as another
// service's user reads it. The temporary name does not end in the file's suffix, so a
// collector that reads "*.prom" never reads a part. On failure the old file stays, no
// temporary file is left and `why` says what went wrong. Runs the event loop's deliveries of
// a DurableStore, so it needs a QCoreApplication.
bool WriteReportFile(const std::string& path, const std::string& text, std::string& why);
