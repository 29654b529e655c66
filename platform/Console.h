#pragma once

// The standard streams of a command-line program.
enum class StandardStream { Output, Error };

// Whether the stream goes to a terminal, where a line that rewrites itself can be shown.
bool isTerminal(StandardStream stream);

// Makes the stream pass bytes as they are: Windows' text mode would turn each LF into CR LF,
// doubling the CR of a list file's line ends and breaking its UTF-16.
void passBytesUnchanged(StandardStream stream);
