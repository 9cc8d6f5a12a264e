// The desktop icon's pictures as their text keeps them (resources/desktop-icon/zahlix_SIZE.txt):
// SIZE rows of SIZE letters, '.' transparent, W white, A grey, N navy, R red, G green. What the
// tests compare the window icon with.
#ifndef ZAHLIX_TESTS_FLTK_ICON_TEXT_H
#define ZAHLIX_TESTS_FLTK_ICON_TEXT_H

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The rows of the picture drawn for `size` pixels.
inline std::vector<std::string> ReadIconText(int size)
{
    std::ifstream text(std::string(ZAHLIX_ICON_PICTURES) + "/zahlix_" + std::to_string(size) + ".txt");
    std::vector<std::string> rows;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line[0] != '#')
            rows.push_back(line);
    }
    return rows;
}

// The colour of a letter as 0xAARRGGBB; nothing for a letter the pictures do not use.
inline std::optional<std::uint32_t> IconLetterArgb(char letter)
{
    switch (letter) {
    case '.':
        return 0;
    case 'W':
        return 0xFFFFFFFFU;
    case 'A':
        return 0xFF808080U;
    case 'N':
        return 0xFF000080U;
    case 'R':
        return 0xFFFF0000U;
    case 'G':
        return 0xFF008000U;
    default:
        return std::nullopt;
    }
}

// The colour of the pixel (x, y) of the picture drawn for `picture` pixels, enlarged to `size`:
// each of its pixels a square of size / picture. Nothing for a letter the pictures do not use.
inline std::optional<std::uint32_t> IconPixelArgb(const std::vector<std::string> &rows, std::size_t size, std::size_t x,
                                                  std::size_t y)
{
    const std::size_t scale = size / rows.size();
    return IconLetterArgb(rows[y / scale][x / scale]);
}

#endif
