"""Asset generator for Tarvo Leap: pictures, sprite sheet and sounds made from code."""
