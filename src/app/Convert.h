#pragma once

// `tessaly --convert IN OUT`: converts one note file to another without a window, a login or the single-instance
// lock, for people who convert files in batches. The types come from the file names.

// Whether the command line asks for a conversion.
bool IsConvertCommand(int argc, char* argv[]);
// Runs the conversion: 0 on success; otherwise one line on standard error and a non-zero status. What the reading
// decided on the way (an encoding, flattened nesting) is said in lines that start "tessaly: note:", without failing.
int RunConvert(int argc, char* argv[]);
