// The start-up probe: the key file, opened while the module loads and held
// open, unread, until it unloads. Whether that open succeeded decides whether
// the first pass reads the key file at all.
#pragma once

bool startupProbeOpened();
