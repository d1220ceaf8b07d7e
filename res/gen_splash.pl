#!/usr/bin/perl
# Draws the splash picture: 340x190 pixels, 256 colours with its own colour table, run-length
# encoded (8 bits a pixel), written as a complete bitmap file (file header first).
# Usage: perl gen_splash.pl OUT.bmp
#
# A night-blue gradient, a golden shield with a keyhole, and the product's name in block letters
# drawn from a 5x7 pixel font. The gradient takes palette entries 0-127 (one a band of rows), the
# drawing the few fixed colours after it, so that every row falls into long runs.
use strict;
use warnings;

my $out = shift @ARGV;
die "usage: gen_splash.pl OUT.bmp\n" unless defined $out && !@ARGV;
my ($W, $H) = (340, 190);
my $RAMP = 128;

# Palette: the gradient, then the drawing colours.
my @pal;
for my $i (0 .. $RAMP - 1) {
    my $t = $i / ($RAMP - 1);
    push @pal, [int(0x0B + $t * (0x1E - 0x0B)), int(0x1A + $t * (0x5A - 0x1A)), int(0x3C + $t * (0x8C - 0x3C))];
}
my %fixed = (
    white => [0xFF, 0xFF, 0xFF], gold => [0xF2, 0xC1, 0x3A], dgold => [0x9A, 0x6A, 0x08],
    lgold => [0xFA, 0xDE, 0x8A], key => [0x0B, 0x1A, 0x3C], line => [0x8F, 0xB8, 0xE0],
    shade => [0x06, 0x10, 0x26],
);
my %index;
for my $name (sort keys %fixed) {
    $index{$name} = scalar @pal;
    push @pal, $fixed{$name};
}
push @pal, [0, 0, 0] while @pal < 256;

# The picture as palette indices, row 0 at the top.
my @px;
for my $y (0 .. $H - 1) {
    my $ramp = int($y * ($RAMP - 1) / ($H - 1));
    $px[$y] = [($ramp) x $W];
}
sub put { my ($x, $y, $c) = @_; $px[$y][$x] = $c if $x >= 0 && $x < $W && $y >= 0 && $y < $H; }

# The shield: straight sides, a round bottom; a rim, a lighter left half, a keyhole.
my ($cx, $top, $mid, $bottom, $half) = (72, 34, 96, 158, 42);
sub shield_half {
    my ($y) = @_;
    return -1 if $y < $top || $y > $bottom;
    return $half if $y <= $mid;
    my $t = ($y - $mid) / ($bottom - $mid);
    return $half * sqrt(1 - $t * $t);
}
for my $y (0 .. $H - 1) {
    my $h = shield_half($y - 4);    # its shadow, down and right
    next if $h < 0;
    put($_, $y, $index{shade}) for int($cx + 4 - $h) .. int($cx + 4 + $h);
}
for my $y (0 .. $H - 1) {
    my $h = shield_half($y);
    next if $h < 0;
    for my $x (int($cx - $h) .. int($cx + $h)) {
        my $inner = shield_half($y + 4);
        my $rim = $y < $top + 4 || $inner < 0 || abs($x - $cx) > $inner - 4;
        put($x, $y, $rim ? $index{dgold} : $x < $cx ? $index{lgold} : $index{gold});
    }
}
for my $y (70 .. 124) {
    for my $x ($cx - 14 .. $cx + 14) {
        my $in = ($x - $cx)**2 + ($y - 82)**2 <= 11 * 11;
        $in ||= $y >= 82 && $y <= 120 && abs($x - $cx) <= 4 + ($y - 82) * 5 / 38;
        put($x, $y, $index{key}) if $in;
    }
}

# Block letters, 5x7.
my %font = (
    Q => [qw(01110 10001 10001 10001 10101 10010 01101)],
    U => [qw(10001 10001 10001 10001 10001 10001 01110)],
    O => [qw(01110 10001 10001 10001 10001 10001 01110)],
    R => [qw(11110 10001 10001 11110 10100 10010 10001)],
    V => [qw(10001 10001 10001 10001 10001 01010 00100)],
    A => [qw(01110 10001 10001 11111 10001 10001 10001)],
    N => [qw(10001 11001 10101 10011 10001 10001 10001)],
    E => [qw(11111 10000 10000 11110 10000 10000 11111)],
    F => [qw(11111 10000 10000 11110 10000 10000 10000)],
    L => [qw(10000 10000 10000 10000 10000 10000 11111)],
    D => [qw(11110 10001 10001 10001 10001 10001 11110)],
    P => [qw(11110 10001 10001 11110 10000 10000 10000)],
    T => [qw(11111 00100 00100 00100 00100 00100 00100)],
    I => [qw(01110 00100 00100 00100 00100 00100 01110)],
    C => [qw(01110 10001 10000 10000 10000 10001 01110)],
    ' ' => [qw(00000 00000 00000 00000 00000 00000 00000)],
);
sub text {
    my ($s, $x0, $y0, $scale, $colour, $shadow) = @_;
    for my $ch (split //, $s) {
        my $g = $font{$ch} or die "no glyph for '$ch'\n";
        for my $r (0 .. 6) {
            for my $c (0 .. 4) {
                next unless substr($g->[$r], $c, 1);
                for my $dy (0 .. $scale - 1) {
                    for my $dx (0 .. $scale - 1) {
                        my ($x, $y) = ($x0 + $c * $scale + $dx, $y0 + $r * $scale + $dy);
                        put($x + 2, $y + 2, $index{shade}) if $shadow && $px[$y + 2][$x + 2] != $index{white};
                        put($x, $y, $index{$colour});
                    }
                }
            }
        }
        $x0 += 6 * $scale;
    }
}
text('QUORVANE', 126, 56, 4, 'white', 1);
put($_, 98, $index{line}) for 126 .. 126 + 8 * 24 - 4;
put($_, 99, $index{line}) for 126 .. 126 + 8 * 24 - 4;
text('FOLDER PROTECTION', 126, 110, 2, 'line', 0);

# Run-length encoding, 8 bits a pixel: runs of up to 255 equal pixels, an end-of-line mark after
# each row (bottom row first), an end-of-bitmap mark at the end.
my $bits = '';
for my $y (reverse 0 .. $H - 1) {
    my $row = $px[$y];
    my $x = 0;
    while ($x < $W) {
        my $n = 1;
        $n++ while $x + $n < $W && $n < 255 && $row->[$x + $n] == $row->[$x];
        $bits .= pack('CC', $n, $row->[$x]);
        $x += $n;
    }
    $bits .= pack('CC', 0, 0);
}
$bits .= pack('CC', 0, 1);

my $table = join '', map { pack('CCCC', $_->[2], $_->[1], $_->[0], 0) } @pal;
my $offset = 14 + 40 + length $table;
my $file = 'BM' . pack('VvvV', $offset + length $bits, 0, 0, $offset)
    . pack('VllvvVVllVV', 40, $W, $H, 1, 8, 1, length $bits, 2835, 2835, 256, 0)
    . $table . $bits;
open(my $fh, '>:raw', $out) or die "$out: $!\n";
print $fh $file;
close $fh or die "$out: $!\n";
