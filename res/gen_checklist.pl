#!/usr/bin/perl
# Draws the state pictures of the permission check lists and writes them as one 24-bit .bmp strip
# of five 16x16 images on a magenta (0xFF00FF) background, which the list treats as transparent:
#   1 red cross (restricted), 2 grey cross (inherited restricted), 3 grey checkered square
#   (inherited, not set), 4 grey check (inherited permitted), 5 green check (permitted).
# Usage: perl gen_checklist.pl OUT.bmp
#
# Shapes are thick line segments in pixel coordinates, rendered with 4x4 supersampling; a pixel is
# painted when at least half of its samples fall inside a shape, so the edges stay crisp against the
# mask colour (a blended edge would show a magenta fringe).
use strict;
use warnings;

my $out = shift @ARGV;
die "usage: gen_checklist.pl OUT.bmp\n" unless defined $out && !@ARGV;

my ($W, $H, $COUNT, $SUPER) = (16, 16, 5, 4);
my @MASK = (0xFF, 0x00, 0xFF);
my %colour = (
    red   => [0xD0, 0x20, 0x20],
    green => [0x1E, 0x9A, 0x2E],
    grey  => [0x80, 0x80, 0x80],
    light => [0xC8, 0xC8, 0xC8],
    frame => [0x60, 0x60, 0x60],
);

# Distance from (px, py) to the segment (x1, y1)-(x2, y2).
sub seg_dist {
    my ($px, $py, $x1, $y1, $x2, $y2) = @_;
    my ($dx, $dy) = ($x2 - $x1, $y2 - $y1);
    my $t = (($px - $x1) * $dx + ($py - $y1) * $dy) / ($dx * $dx + $dy * $dy);
    $t = 0 if $t < 0;
    $t = 1 if $t > 1;
    my ($cx, $cy) = ($x1 + $t * $dx, $y1 + $t * $dy);
    return sqrt(($px - $cx)**2 + ($py - $cy)**2);
}

my @cross = ([3.5, 3.5, 12.5, 12.5], [12.5, 3.5, 3.5, 12.5]);
my @check = ([2.5, 8.5, 6.5, 12.5], [6.5, 12.5, 13.5, 3.5]);

sub on_segments {
    my ($x, $y, $width, @segs) = @_;
    for my $s (@segs) { return 1 if seg_dist($x, $y, @$s) <= $width / 2; }
    return 0;
}

# Colour of one sample point of picture `n` (1-based), or undef for the background.
sub sample {
    my ($n, $x, $y) = @_;
    if ($n == 1) { return on_segments($x, $y, 2.6, @cross) ? $colour{red} : undef; }
    if ($n == 2) { return on_segments($x, $y, 2.2, @cross) ? $colour{grey} : undef; }
    if ($n == 3) {
        return undef if $x < 2 || $x > 14 || $y < 2 || $y > 14;
        return $colour{frame} if $x < 3 || $x > 13 || $y < 3 || $y > 13;
        return ((int($x - 3) + int($y - 3)) % 2) ? $colour{light} : $colour{grey};
    }
    if ($n == 4) { return on_segments($x, $y, 2.2, @check) ? $colour{grey} : undef; }
    return on_segments($x, $y, 2.8, @check) ? $colour{green} : undef;
}

my $width = $W * $COUNT;
my @rows;    # top-down rows of [r, g, b]
for my $y (0 .. $H - 1) {
    my @row;
    for my $n (1 .. $COUNT) {
        for my $x (0 .. $W - 1) {
            my ($hits, @sum) = (0, 0, 0, 0);
            for my $sy (0 .. $SUPER - 1) {
                for my $sx (0 .. $SUPER - 1) {
                    my $c = sample($n, $x + ($sx + 0.5) / $SUPER, $y + ($sy + 0.5) / $SUPER);
                    next unless $c;
                    $hits++;
                    $sum[$_] += $c->[$_] for 0 .. 2;
                }
            }
            my $half = $SUPER * $SUPER / 2;
            push @row, $hits >= $half ? [map { int($sum[$_] / $hits + 0.5) } 0 .. 2] : [@MASK];
        }
    }
    push @rows, \@row;
}

my $stride = ($width * 3 + 3) & ~3;
my $pixels = '';
for my $row (reverse @rows) {    # a .bmp is stored bottom-up, pixels as B, G, R
    my $line = join '', map { pack 'C3', $_->[2], $_->[1], $_->[0] } @$row;
    $pixels .= $line . ("\0" x ($stride - length $line));
}
my $header = pack 'VVVvvVVVVVV', 40, $width, $H, 1, 24, 0, length($pixels), 2835, 2835, 0, 0;
my $file = 'BM' . pack('VvvV', 14 + length($header) + length($pixels), 0, 0, 14 + length($header));
open my $fh, '>:raw', $out or die "gen_checklist.pl: cannot write $out: $!\n";
print $fh $file, $header, $pixels;
close $fh or die "gen_checklist.pl: cannot write $out: $!\n";
