// Draws a mask picture from a small description, one command a line:
//
//   # a comment, to the end of the line
//   palette <r0> <g0> <b0> <r1> <g1> <b1>    colour table: a straight ramp from
//                                            the first colour at index 0 to the
//                                            second at index 255 (a gray ramp
//                                            when no line says otherwise)
//   pen <index>                              index that the shapes after it set
//                                            (255 at first; 0 erases)
//   text <x> <y> <scale> <word>              the word in the bold pixel font, its
//                                            top-left corner at (x, y), each font
//                                            pixel a block of scale x scale
//   ring <cx> <cy> <outer> <inner>           every pixel whose centre lies
//                                            between the two radii of (cx, cy)
//   star <cx> <cy> <outer> <inner> <points>  a filled star, its first point
//                                            straight up, its corners on the
//                                            two radii in turn
//
// Numbers are whole numbers; coordinates count pixel corners, so a centre of
// (128, 128) is the middle of the 256 x 256 picture. Shapes are drawn in
// order and clipped at the picture's edges.
#ifndef QUORVANE_TOOLS_MASK_DESC_H
#define QUORVANE_TOOLS_MASK_DESC_H

#include <istream>
#include <string>

#include "mask_picture.h"

// Draws the description into a fresh picture. On a bad line returns false
// with "line N: what is wrong" in error; picture is then left as it was.
bool draw_description(std::istream& in, MaskPicture& picture, std::string& error);

// The same for a description file; also reports a file that cannot be read.
bool draw_description_file(const std::string& path, MaskPicture& picture, std::string& error);

#endif  // QUORVANE_TOOLS_MASK_DESC_H
