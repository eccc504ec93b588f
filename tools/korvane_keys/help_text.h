// What `korvane-keys help` (--help, -h) prints: the commands, their options
// and the exit statuses, within 79 columns so that it fits any console.
#pragma once

extern const char keysHelp[];
