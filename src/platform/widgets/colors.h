#pragma once

#include <QColor>

// The window colours, kept as the numbers the windows store: red in the low byte, then green,
// then blue.
namespace Cores {
inline constexpr int FundoExterno = 12950398;   // greyish blue: outer backgrounds, input boxes
inline constexpr int PainelInterno = 10316375;  // slate blue: inner panels, grid cells
inline constexpr int TextoValor = 14089471;     // pale yellow: value text
inline constexpr int Legenda = 1157603;         // amber: captions
inline constexpr int TituloGrade = 7711203;     // light orange: title cells of data grids
}  // namespace Cores

// The colour of a stored number (12950398 is #7E9BC5).
inline QColor CorArmazenada(int stored)
{
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}
