/*
 * Guesses UTF-16 from a byte-order mark, or else from NULs gathered in one half of the byte pairs.
 */
#include "tools/key_file/text_encoding.h"

bool looksLikeUtf16(const std::string &start) {
    if (start.size() >= 2 &&
        ((start[0] == '\xFF' && start[1] == '\xFE') || (start[0] == '\xFE' && start[1] == '\xFF')))
        return true;
    const std::size_t pairs = start.size() / 2;
    if (pairs < 2) return false;
    std::size_t evenNuls = 0, oddNuls = 0;
    for (std::size_t i = 0; i < pairs * 2; ++i)
        (i % 2 == 0 ? evenNuls : oddNuls) += start[i] == '\0';
    // "K\0e\0" makes 2 pairs with 2 odd NULs: 8 >= 6, and 0 < 2 for the even.
    const auto most = [pairs](std::size_t nuls) { return nuls * 4 >= pairs * 3; };
    const auto few = [pairs](std::size_t nuls) { return nuls * 4 < pairs; };
    return (most(oddNuls) && few(evenNuls)) || (most(evenNuls) && few(oddNuls));
}
