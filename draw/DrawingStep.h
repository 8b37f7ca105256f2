// The pens and brushes of one drawing step: made and selected when the step starts; when it
// ends the previous objects go back into the context and the new ones are deleted.
#pragma once

#include "platform/win.h"

// A solid pen for the lines of one step.
class SelectedPen {
 public:
  SelectedPen(HDC dc, int width, COLORREF colour)
      : dc(dc), pen(CreatePen(PS_SOLID, width, colour)), previous(SelectObject(dc, pen)) {}
  ~SelectedPen() {
    SelectObject(dc, previous);
    DeleteObject(pen);
  }
  SelectedPen(const SelectedPen&) = delete;
  SelectedPen& operator=(const SelectedPen&) = delete;

 private:
  HDC dc;
  HPEN pen;
  HGDIOBJ previous;
};

// A solid pen for the outline and a solid brush for the fill of one step's shapes. The pen is
// selected first and restored first, then deleted first.
class PenAndBrush {
 public:
  PenAndBrush(HDC dc, int penWidth, COLORREF penColour, COLORREF brushColour)
      : dc(dc),
        pen(CreatePen(PS_SOLID, penWidth, penColour)),
        brush(CreateSolidBrush(brushColour)),
        previousPen(SelectObject(dc, pen)),
        previousBrush(SelectObject(dc, brush)) {}
  ~PenAndBrush() {
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  PenAndBrush(const PenAndBrush&) = delete;
  PenAndBrush& operator=(const PenAndBrush&) = delete;

 private:
  HDC dc;
  HPEN pen;
  HBRUSH brush;
  HGDIOBJ previousPen;
  HGDIOBJ previousBrush;
};
