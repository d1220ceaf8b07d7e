#!/usr/bin/perl
# Draws the program icon (a blue shield with a gold keyhole) and writes it as a .ico file holding
# 16x16, 32x32 and 48x48 images, each 32-bit BGRA with its 1-bit AND mask.
# Usage: perl gen_icon.pl OUT.ico
#
# The picture is described in unit coordinates (0..1, y downwards) and rendered with 6x6
# supersampling, so that every size gets smooth edges from the same shapes.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use IconWriter qw(icon_file write_file_atomic supersample);

my $out = shift @ARGV;
die "usage: gen_icon.pl OUT.ico\n" unless defined $out && !@ARGV;

use constant PI => 4 * atan2(1, 1);
my @SIZES = (16, 32, 48);
my $SUPER = 6;

# Colours as [red, green, blue].
my %colour = (
    border     => [0x17, 0x2F, 0x5C],
    fill_light => [0x4A, 0x8C, 0xE6],
    fill_dark  => [0x25, 0x5C, 0xB8],
    keyhole    => [0xF6, 0xC8, 0x45],
    key_edge   => [0x8A, 0x5A, 0x0A],
);

# The shield outline shrunk by `inset`: a top edge that dips towards the middle, straight sides
# down to the waist, then sides that curve in to a point at the bottom.
sub in_shield {
    my ($x, $y, $inset) = @_;
    my $half   = 0.40 - $inset;
    my $top    = 0.07 + $inset;
    my $waist  = 0.55;
    my $bottom = 0.95 - 1.7 * $inset;
    my $dx = abs($x - 0.5);
    return 0 if $half <= 0 || $dx > $half || $y > $bottom;
    my $t = $dx / $half;
    return 0 if $y < $top + 0.05 * (1 - $t * $t);
    return 1 if $y <= $waist;
    my $limit = $half * cos(($y - $waist) / ($bottom - $waist) * PI / 2);
    return $dx <= $limit;
}

# The keyhole shrunk by `inset`: a round head over a stem that widens downwards.
sub in_keyhole {
    my ($x, $y, $inset) = @_;
    my ($cx, $cy, $r) = (0.5, 0.42, 0.11 - $inset);
    return 1 if ($x - $cx)**2 + ($y - $cy)**2 <= $r * $r;
    my ($y0, $y1) = ($cy, 0.72 - $inset);
    return 0 if $y < $y0 || $y > $y1;
    my $half = 0.04 + 0.04 * ($y - $y0) / ($y1 - $y0) - $inset;
    return abs($x - $cx) <= $half;
}

# Colour and coverage of one sample point; undef outside the shield.
sub sample {
    my ($x, $y, $line) = @_;
    return undef unless in_shield($x, $y, 0);
    return $colour{border} unless in_shield($x, $y, $line);
    if (in_keyhole($x, $y, 0)) {
        return in_keyhole($x, $y, $line * 0.6) ? $colour{keyhole} : $colour{key_edge};
    }
    # Lit from the left: the left half of the face is lighter, as on an embossed badge.
    return $x < 0.5 ? $colour{fill_light} : $colour{fill_dark};
}

# Renders one size; returns rows top-down of [r, g, b, a] pixels.
sub render {
    my ($size) = @_;
    # Outline width: at least about one pixel, however small the icon.
    my $line = 1.2 / $size > 0.055 ? 1.2 / $size : 0.055;
    my $rows = supersample($size, $SUPER, sub { sample($_[0], $_[1], $line) });
    # Straight (not premultiplied) alpha, as icons store it.
    return [map { [map { [@$_[0 .. 2], $_->[3] ? int(255 * $_->[3] / $_->[4] + 0.5) : 0] } @$_] } @$rows];
}

write_file_atomic($out, icon_file(map { [$_, render($_)] } @SIZES));
