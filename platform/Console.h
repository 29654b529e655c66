#pragma once

// The standard streams of a command-line program.
enum class StandardStream { Output, Error };

// Whether the stream goes to a terminal, where a line that rewrites itself can be shown.
bool isTerminal(StandardStream stream);
