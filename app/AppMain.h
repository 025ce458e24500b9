// The program's entry: brings every subsystem up in a fixed order, creates the world, its
// landscape and the server, then hands over to the main loop until the operator stops the
// process.
#pragma once

#include "core/AutoArray.h"

class GameDataNamespace;
class ParamFile;

// The whole run of the server with the program's arguments; the exit status (0).
int AppMain(int argc, char **argv);

// The arguments after the program name, each followed by one blank, then two NUL bytes
// (with no arguments: the two NUL bytes alone). Grows with the arguments: no length limit.
AutoArray<char> JoinCommandLine(int argc, char **argv);
// Parses the parameter file named name into file, with space for its expressions; false,
// with file left empty, when it is missing or does not read (a broken file is logged; the
// passes then see the command line alone).
bool ParseParameterFile(ParamFile &file, const char *name, GameDataNamespace *space = nullptr);
