#pragma once
// Captions that fit: the controls of a window take the width their texts need.

#include <functional>

class QWidget;

// Lets every label, push button, radio button and check box of the window take the width its text
// needs: a control placed at a fixed spot widens, the controls to its right move along, the columns of
// the design stay columns (a column widens whole; what ended with the control ends with it still), and
// the panels holding them (the window itself at last) grow as much; a panel in a layout asks the
// layout for that width, so stretching neighbours (a list's grid) give up their room first. Nothing
// ever shrinks, and a panel held at no width (collapsed by a splitter) stays collapsed. BuildWindow runs it
// after the creation handler and whenever the window is shown; a window that sets texts at other times runs
// it itself.
void FitCaptions(QWidget* window);

// Changes the look of the whole application by running restyle (a style sheet applied or taken
// away), then fits the captions of every window BuildWindow made to the new look as they were fitted
// when built: a control the look widens pushes the controls to its right along. The style sheet
// restyles the windows at once, so waiting for their next show would take the widened controls for
// their design.
void RestyleWindows(const std::function<void()>& restyle);

// Fits the window's captions again each time it is shown (a language may have changed meanwhile).
void FitCaptionsOnEachShow(QWidget* window);
