#pragma once
#include <string>

#include "platform/graphics.h"

// The framebuffer as terminal output through libchafa, scaled to cols x rows character cells.
// protocol: "symbols", "sixels", "kitty" or "iterm2".
std::string renderFramebufferForTerminal(const Framebuffer& fb, int cols, int rows,
                                         const std::string& protocol);

// The pixel protocol the terminal speaks, from chafa's terminal database: "sixels", "kitty", "iterm2" or
// "symbols" (always symbols inside tmux).
std::string detectGraphicsProtocol();
// The same for a given environment (NAME=value entries, null-terminated).
std::string detectGraphicsProtocol(char** envp);
