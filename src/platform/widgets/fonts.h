#pragma once

// The windows are laid out for Tahoma 8 pt. Where the system has no Tahoma, a Tahoma-metric font
// shipped with the program's dependencies (Debian's fonts-wine) is loaded; failing that, Tahoma
// falls back to DejaVu Sans. Call once, after the QApplication exists.
void CarregaFonteTahoma();
