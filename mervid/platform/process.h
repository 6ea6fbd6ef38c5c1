// Running the upgrade script: a batch file started through the system's
// command interpreter, waited for until it ends.
//
// The script inherits what the launcher has: its inheritable handles, its
// environment, its working directory and, where the launcher has them, its
// standard input, output and error. It gets a console window of its own,
// shown in the ordinary way, so that where the launcher has no standard
// handles (started by a double click) what the script prints and asks shows
// there and its user can answer. Where a window of the launcher was in the
// foreground before, it is given the foreground back once the script's
// console window has gone.
#pragma once

#include <string>

namespace mervid::platform {

// Runs the batch file `script` (a full path) and waits for it to end, with
// no time limit. Exactly that file runs, whatever characters its folder's
// name holds: the name reaches the command interpreter quoted so that it
// neither splits at blanks nor acts on "&", "(" or ")". The script's exit
// status is not given. False only where no process could be started; a
// missing script starts the interpreter all the same, which reports it
// and ends.
//
// Windows: the command interpreter of the system folder, with the command
// line `cmd.exe /s /c ""<script>""`. The POSIX stand-in runs the file with
// /bin/sh, the name handed over as one argument, never parsed by a shell.
bool run_script_and_wait(const std::string& script);

}  // namespace mervid::platform
