#!/usr/bin/perl
# Draws the program's pictures: the command icons (toolbar, menus, view bar) as .ico files with
# 16, 20, 24, 32, 40, 48 and 64 pixel images (100 % to 200 % of the three toolbar sizes), and the
# image-list bitmaps whose key colour is transparent, each at 16 pixels and at twice that size.
# Usage: perl gen_art.pl OUTDIR
#
# Every picture is a list of shapes in unit coordinates (0..1, y downwards), painted in order, the
# last on top. Each pixel is the average of 4x4 samples, so edges stay smooth at every size; the
# key-coloured bitmaps take a pixel as opaque when most of its samples are covered.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use IconWriter qw(icon_file write_file_atomic supersample);

my $dir = shift @ARGV;
die "usage: gen_art.pl OUTDIR\n" unless defined $dir && !@ARGV;
use constant PI => 4 * atan2(1, 1);
my $SUPER = 4;
my @ICON_SIZES = (16, 20, 24, 32, 40, 48, 64);

my %c = (
    ink     => [0x2B, 0x2F, 0x36], white  => [0xFF, 0xFF, 0xFF], paper  => [0xF4, 0xF6, 0xFA],
    green   => [0x2E, 0x9E, 0x3E], dgreen => [0x1B, 0x5E, 0x20], red    => [0xD9, 0x30, 0x25],
    dred    => [0x8A, 0x17, 0x11], blue   => [0x2F, 0x6F, 0xD0], dblue  => [0x17, 0x3A, 0x78],
    yellow  => [0xF2, 0xC1, 0x3A], dyellow=> [0x9A, 0x6A, 0x08], cyan   => [0x2C, 0xC4, 0xD8],
    dcyan   => [0x0E, 0x6A, 0x78], grey   => [0x8C, 0x92, 0x9B], dgrey  => [0x4F, 0x55, 0x5E],
    folder  => [0xF5, 0xC2, 0x4C], dfolder=> [0xA8, 0x76, 0x12], purple => [0x7E, 0x4F, 0xC4],
    orange  => [0xF0, 0x8A, 0x24], lgrey  => [0xD5, 0xD9, 0xDF],
);

# ---- shapes: [kind, colour, parameters...]; inside(shape, x, y) -------------------------------

sub seg_dist {
    my ($x, $y, $x0, $y0, $x1, $y1) = @_;
    my ($dx, $dy) = ($x1 - $x0, $y1 - $y0);
    my $l = $dx * $dx + $dy * $dy;
    my $t = $l ? (($x - $x0) * $dx + ($y - $y0) * $dy) / $l : 0;
    $t = 0 if $t < 0;
    $t = 1 if $t > 1;
    my ($px, $py) = ($x0 + $t * $dx - $x, $y0 + $t * $dy - $y);
    return sqrt($px * $px + $py * $py);
}

sub inside {
    my ($s, $x, $y) = @_;
    my ($kind, undef, @p) = @$s;
    if ($kind eq 'circle') {
        my ($cx, $cy, $r) = @p;
        return ($x - $cx)**2 + ($y - $cy)**2 <= $r * $r;
    }
    if ($kind eq 'ring') {    # optional gap: angles (radians, 0 = up, clockwise) left out
        my ($cx, $cy, $ro, $ri, $gap) = @p;
        my $d2 = ($x - $cx)**2 + ($y - $cy)**2;
        return 0 unless $d2 <= $ro * $ro && $d2 >= $ri * $ri;
        return 1 unless $gap;
        my $a = atan2($x - $cx, $cy - $y);
        return abs($a) > $gap;
    }
    if ($kind eq 'rect') {
        my ($x0, $y0, $x1, $y1, $r) = @p;
        return 0 if $x < $x0 || $x > $x1 || $y < $y0 || $y > $y1;
        return 1 unless $r;
        my $cx = $x < $x0 + $r ? $x0 + $r : $x > $x1 - $r ? $x1 - $r : $x;
        my $cy = $y < $y0 + $r ? $y0 + $r : $y > $y1 - $r ? $y1 - $r : $y;
        return ($x - $cx)**2 + ($y - $cy)**2 <= $r * $r;
    }
    if ($kind eq 'line') {    # a thick polyline with round ends
        my ($w, @pts) = @p;
        for (my $i = 0; $i + 3 < @pts; $i += 2) {
            return 1 if seg_dist($x, $y, @pts[$i .. $i + 3]) <= $w / 2;
        }
        return 0;
    }
    if ($kind eq 'poly') {    # even-odd rule
        my @pts = @p;
        my $in = 0;
        my $n = @pts / 2;
        for (my ($i, $j) = (0, $n - 1); $i < $n; $j = $i++) {
            my ($xi, $yi, $xj, $yj) = @pts[2 * $i, 2 * $i + 1, 2 * $j, 2 * $j + 1];
            $in = !$in if (($yi > $y) != ($yj > $y)) && ($x < ($xj - $xi) * ($y - $yi) / ($yj - $yi) + $xi);
        }
        return $in;
    }
    die "unknown shape $kind\n";
}

# Moves and scales a picture into the box (x, y, size): for badges and composed pictures.
sub place {
    my ($ox, $oy, $k, @shapes) = @_;
    my @out;
    for my $s (@shapes) {
        my ($kind, $col, @p) = @$s;
        my @q;
        if ($kind eq 'circle') { @q = ($ox + $k * $p[0], $oy + $k * $p[1], $k * $p[2]) }
        elsif ($kind eq 'ring') { @q = ($ox + $k * $p[0], $oy + $k * $p[1], $k * $p[2], $k * $p[3], $p[4]) }
        elsif ($kind eq 'rect') {
            @q = ($ox + $k * $p[0], $oy + $k * $p[1], $ox + $k * $p[2], $oy + $k * $p[3], $k * ($p[4] // 0));
        } elsif ($kind eq 'line') {
            @q = ($k * $p[0]);
            for (my $i = 1; $i < @p; $i += 2) { push @q, $ox + $k * $p[$i], $oy + $k * $p[$i + 1] }
        } else {
            for (my $i = 0; $i < @p; $i += 2) { push @q, $ox + $k * $p[$i], $oy + $k * $p[$i + 1] }
        }
        push @out, [$kind, $col, @q];
    }
    return @out;
}

# ---- the pieces pictures are made of -------------------------------------------------------------

sub folder {
    my ($fill, $edge) = @_;
    return (['rect', $edge, 0.06, 0.18, 0.46, 0.40, 0.05], ['rect', $edge, 0.06, 0.26, 0.94, 0.86, 0.06],
            ['rect', $fill, 0.11, 0.23, 0.41, 0.40, 0.03], ['rect', $fill, 0.11, 0.31, 0.89, 0.81, 0.04]);
}
sub page {
    my ($fill, $edge) = @_;
    return (['poly', $edge, 0.16, 0.04, 0.62, 0.04, 0.86, 0.28, 0.86, 0.96, 0.16, 0.96],
            ['poly', $fill, 0.22, 0.10, 0.58, 0.10, 0.80, 0.32, 0.80, 0.90, 0.22, 0.90],
            ['poly', $edge, 0.56, 0.08, 0.60, 0.34, 0.84, 0.34, 0.84, 0.28]);
}
sub check_mark { my ($col, $dark) = @_; (['line', $dark, 0.26, 0.14, 0.52, 0.40, 0.76, 0.86, 0.22],
                                         ['line', $col, 0.16, 0.14, 0.52, 0.40, 0.76, 0.86, 0.22]) }
sub no_entry { (['circle', $c{dred}, 0.5, 0.5, 0.46], ['circle', $c{red}, 0.5, 0.5, 0.40],
                ['rect', $c{white}, 0.20, 0.41, 0.80, 0.59, 0.03]) }
sub glasses {
    my ($col) = @_;
    return (['ring', $col, 0.27, 0.55, 0.24, 0.15], ['ring', $col, 0.73, 0.55, 0.24, 0.15],
            ['line', $col, 0.09, 0.44, 0.50, 0.56, 0.50], ['line', $col, 0.08, 0.04, 0.45, 0.12, 0.28],
            ['line', $col, 0.08, 0.96, 0.45, 0.88, 0.28]);
}
sub eye {
    return (['poly', $c{ink}, 0.02, 0.5, 0.25, 0.24, 0.5, 0.16, 0.75, 0.24, 0.98, 0.5, 0.75, 0.76, 0.5, 0.84,
             0.25, 0.76], ['poly', $c{white}, 0.10, 0.5, 0.29, 0.31, 0.5, 0.25, 0.71, 0.31, 0.90, 0.5, 0.71,
             0.69, 0.5, 0.75, 0.29, 0.69], ['circle', $c{blue}, 0.5, 0.5, 0.20], ['circle', $c{ink}, 0.5, 0.5, 0.09]);
}
sub key {
    my ($col, $dark) = @_;
    return (['circle', $dark, 0.30, 0.30, 0.26], ['line', $dark, 0.20, 0.42, 0.42, 0.90, 0.90],
            ['line', $dark, 0.17, 0.70, 0.70, 0.58, 0.82], ['line', $dark, 0.17, 0.84, 0.84, 0.72, 0.96],
            ['circle', $col, 0.30, 0.30, 0.19], ['line', $col, 0.10, 0.42, 0.42, 0.90, 0.90],
            ['line', $col, 0.07, 0.70, 0.70, 0.60, 0.80], ['line', $col, 0.07, 0.84, 0.84, 0.74, 0.94],
            ['circle', $dark, 0.26, 0.26, 0.07]);
}
sub plus { my ($col, $dark) = @_; (['circle', $dark, 0.5, 0.5, 0.5], ['circle', $col, 0.5, 0.5, 0.43],
                                   ['rect', $c{white}, 0.42, 0.20, 0.58, 0.80], ['rect', $c{white}, 0.20, 0.42, 0.80, 0.58]) }
sub minus { my ($col, $dark) = @_; (['circle', $dark, 0.5, 0.5, 0.5], ['circle', $col, 0.5, 0.5, 0.43],
                                    ['rect', $c{white}, 0.20, 0.42, 0.80, 0.58]) }
sub padlock {
    return (['ring', $c{dgrey}, 0.5, 0.42, 0.28, 0.17], ['rect', $c{dyellow}, 0.14, 0.40, 0.86, 0.94, 0.08],
            ['rect', $c{yellow}, 0.20, 0.46, 0.80, 0.88, 0.05], ['circle', $c{ink}, 0.5, 0.62, 0.08],
            ['rect', $c{ink}, 0.46, 0.62, 0.54, 0.78]);
}
sub person {
    my ($col, $dark) = @_;
    return (['circle', $dark, 0.5, 0.30, 0.22], ['circle', $col, 0.5, 0.30, 0.17],
            ['rect', $dark, 0.12, 0.56, 0.88, 1.10, 0.30], ['rect', $col, 0.18, 0.62, 0.82, 1.04, 0.24]);
}
sub star {
    my ($col, $dark, $cx, $cy, $r) = @_;
    my (@outer, @inner);
    for my $i (0 .. 9) {
        my $a = PI * $i / 5;
        my $rr = $i % 2 ? $r * 0.45 : $r;
        push @outer, $cx + ($rr + 0.05) * sin($a), $cy - ($rr + 0.05) * cos($a);
        push @inner, $cx + $rr * sin($a), $cy - $rr * cos($a);
    }
    return (['poly', $dark, @outer], ['poly', $col, @inner]);
}
sub gear {
    my @s = (['circle', $c{dgrey}, 0.5, 0.5, 0.36]);
    for my $i (0 .. 7) {
        my $a = PI * $i / 4;
        push @s, ['line', $c{dgrey}, 0.17, 0.5, 0.5, 0.5 + 0.40 * sin($a), 0.5 - 0.40 * cos($a)];
    }
    return (@s, ['circle', $c{grey}, 0.5, 0.5, 0.30], ['circle', $c{dgrey}, 0.5, 0.5, 0.15],
            ['circle', $c{paper}, 0.5, 0.5, 0.10]);
}
sub funnel {
    my ($fill, $edge) = @_;
    return (['poly', $edge, 0.04, 0.08, 0.96, 0.08, 0.60, 0.52, 0.60, 0.94, 0.40, 0.82, 0.40, 0.52],
            ['poly', $fill, 0.14, 0.14, 0.86, 0.14, 0.54, 0.50, 0.54, 0.84, 0.46, 0.78, 0.46, 0.50]);
}
sub shield {
    my ($fill, $edge) = @_;
    return (['poly', $edge, 0.5, 0.02, 0.92, 0.16, 0.88, 0.56, 0.5, 0.98, 0.12, 0.56, 0.08, 0.16],
            ['poly', $fill, 0.5, 0.09, 0.85, 0.21, 0.81, 0.54, 0.5, 0.90, 0.19, 0.54, 0.15, 0.21]);
}
sub window_frame {
    return (['rect', $c{dblue}, 0.04, 0.10, 0.96, 0.90, 0.06], ['rect', $c{white}, 0.10, 0.26, 0.90, 0.84],
            ['rect', $c{lgrey}, 0.16, 0.34, 0.60, 0.42], ['rect', $c{lgrey}, 0.16, 0.50, 0.50, 0.58]);
}
sub computer {
    my ($screen) = @_;
    return (['rect', $c{dgrey}, 0.06, 0.10, 0.94, 0.70, 0.05], ['rect', $screen, 0.12, 0.16, 0.88, 0.64],
            ['rect', $c{dgrey}, 0.42, 0.70, 0.58, 0.82], ['rect', $c{dgrey}, 0.22, 0.80, 0.78, 0.90, 0.03]);
}
sub drive_box {
    my ($fill, $edge, $y0, $y1) = @_;
    return (['rect', $edge, 0.04, $y0, 0.96, $y1, 0.08], ['rect', $fill, 0.09, $y0 + 0.05, 0.91, $y1 - 0.05, 0.05],
            ['circle', $c{green}, 0.78, ($y0 + $y1) / 2, 0.06]);
}

# ---- the command icons --------------------------------------------------------------------------

my %icons = (
    # The Attributes dialog: a folder whose tag lists a check and a cross, one value each.
    147 => [folder($c{folder}, $c{dfolder}), ['rect', $c{dgrey}, 0.40, 0.38, 0.98, 0.98, 0.06],
            ['rect', $c{paper}, 0.45, 0.43, 0.93, 0.93, 0.04],
            place(0.49, 0.46, 0.22, check_mark($c{green}, $c{dgreen})), ['rect', $c{dgrey}, 0.73, 0.54, 0.89, 0.60],
            place(0.50, 0.70, 0.20, no_entry()), ['rect', $c{dgrey}, 0.73, 0.77, 0.89, 0.83]],
    221 => [check_mark($c{green}, $c{dgreen})],
    224 => [glasses($c{dblue})],
    225 => [no_entry()],
    226 => [folder($c{folder}, $c{dfolder}), place(0.30, 0.36, 0.70, eye())],
    227 => [folder($c{white}, $c{dgrey})],
    228 => [folder($c{lgrey}, $c{grey}), ['line', $c{dgrey}, 0.10, 0.20, 0.90, 0.85, 0.28]],
    229 => [page($c{white}, $c{dgrey}), place(0.42, 0.42, 0.58, plus($c{green}, $c{dgreen}))],
    230 => [page($c{white}, $c{dgrey}), place(0.42, 0.42, 0.58, minus($c{red}, $c{dred}))],
    231 => [['line', $c{dgrey}, 0.16, 0.12, 0.90, 0.62, 0.40], ['line', $c{purple}, 0.10, 0.12, 0.90, 0.62, 0.40],
            star($c{yellow}, $c{dyellow}, 0.66, 0.34, 0.32)],
    232 => [padlock()],
    233 => [shield($c{blue}, $c{dblue}), place(0.22, 0.20, 0.56, check_mark($c{white}, $c{dblue}))],
    234 => [place(0.30, 0.00, 0.70, person($c{grey}, $c{dgrey})), place(0.00, 0.28, 0.72, person($c{blue}, $c{dblue}))],
    235 => [window_frame(), place(0.46, 0.44, 0.54, check_mark($c{green}, $c{dgreen}))],
    236 => [folder($c{folder}, $c{dfolder}), star($c{red}, $c{dred}, 0.62, 0.58, 0.30)],
    238 => [gear()],
    239 => [['ring', $c{dgreen}, 0.5, 0.54, 0.44, 0.25, 0.55], ['ring', $c{green}, 0.5, 0.54, 0.39, 0.30, 0.62],
            ['line', $c{dgreen}, 0.20, 0.5, 0.06, 0.5, 0.50], ['line', $c{green}, 0.10, 0.5, 0.08, 0.5, 0.48]],
    240 => [funnel($c{cyan}, $c{dcyan}), place(0.52, 0.52, 0.48, page($c{white}, $c{dgrey}))],
    241 => [['line', $c{dgrey}, 0.06, 0.22, 0.30, 0.22, 0.80, 0.46, 0.80], ['line', $c{dgrey}, 0.06, 0.22, 0.50, 0.46, 0.50],
            place(0.02, 0.02, 0.40, folder($c{folder}, $c{dfolder})), place(0.42, 0.32, 0.40, folder($c{folder}, $c{dfolder})),
            place(0.42, 0.62, 0.40, folder($c{folder}, $c{dfolder}))],
    242 => [place(0.00, 0.00, 0.62, funnel($c{cyan}, $c{dcyan})), ['rect', $c{dgrey}, 0.52, 0.52, 0.98, 0.62],
            ['rect', $c{dgrey}, 0.52, 0.70, 0.98, 0.80], ['rect', $c{dgrey}, 0.52, 0.88, 0.98, 0.98]],
);

# ---- rendering ----------------------------------------------------------------------------------

# Returns rows of [r, g, b, coverage 0..1] pixels.
sub render {
    my ($size, $shapes) = @_;
    my $rows = supersample($size, $SUPER, sub {
        my ($x, $y) = @_;
        for my $s (reverse @$shapes) {
            return $s->[1] if inside($s, $x, $y);
        }
        return undef;
    });
    return [map { [map { [@$_[0 .. 2], $_->[3] / $_->[4]] } @$_] } @$rows];
}

sub write_file {
    my ($name, $bytes) = @_;
    write_file_atomic("$dir/$name", $bytes);
}

# A command icon at every size; coverage becomes the alpha channel.
sub command_icon {
    my ($shapes) = @_;
    return icon_file(map {
        my $size = $_;
        my $rows = render($size, $shapes);
        [$size, [map { [map { [@$_[0 .. 2], int(255 * $_->[3] + 0.5)] } @$_] } @$rows]];
    } @ICON_SIZES);
}

# A strip of pictures side by side as a 24-bit bitmap; pixels mostly uncovered take the key colour.
sub strip_bitmap {
    my ($size, $key, @pictures) = @_;
    my @strips = map { render($size, $_) } @pictures;
    my $width = $size * @pictures;
    my $stride = int(($width * 3 + 3) / 4) * 4;
    my $pixels = '';
    for my $py (reverse 0 .. $size - 1) {
        my $line = '';
        for my $p (@strips) {
            for my $px (0 .. $size - 1) {
                my ($r, $g, $b, $a) = @{ $p->[$py][$px] };
                ($r, $g, $b) = @$key if $a < 0.5;
                # Never let a drawn pixel take the key colour by accident.
                $b ^= 1 if $r == $key->[0] && $g == $key->[1] && $b == $key->[2] && $a >= 0.5;
                $line .= pack('C3', $b, $g, $r);
            }
        }
        $pixels .= $line . ("\0" x ($stride - length $line));
    }
    my $info = pack('V l< l< v v V V l< l< V V', 40, $width, $size, 1, 24, 0, length $pixels, 2835, 2835, 0, 0);
    return pack('a2 V v v V', 'BM', 14 + length($info) + length($pixels), 0, 0, 14 + length $info) . $info . $pixels;
}

# The tree's pictures: eight kinds, each coloured (visible), white (empty) and grey (hidden).
sub tint {
    my ($how, @shapes) = @_;
    return map {
        my ($kind, $col, @p) = @$_;
        my $l = 0.30 * $col->[0] + 0.59 * $col->[1] + 0.11 * $col->[2];
        my $new = $how eq 'white' ? ($l < 140 ? [0x70, 0x76, 0x80] : [0xFF, 0xFF, 0xFF])
                : $how eq 'grey'  ? [map { int(0x9A + ($l - 128) * 0.35) } 1 .. 3] : $col;
        [$kind, $new, @p];
    } @shapes;
}
my @kinds = (
    [folder($c{folder}, $c{dfolder})],
    [drive_box($c{lgrey}, $c{dgrey}, 0.40, 0.80), ['rect', $c{ink}, 0.20, 0.56, 0.56, 0.64]],     # removable
    [drive_box($c{grey}, $c{dgrey}, 0.30, 0.80)],                                                   # fixed
    [drive_box($c{grey}, $c{dgrey}, 0.14, 0.60), ['line', $c{green}, 0.10, 0.5, 0.60, 0.5, 0.94],
     ['line', $c{green}, 0.10, 0.16, 0.94, 0.84, 0.94]],                                            # network
    [['circle', $c{dgrey}, 0.5, 0.5, 0.46], ['circle', $c{cyan}, 0.5, 0.5, 0.40], ['circle', $c{paper}, 0.5, 0.5, 0.14],
     ['circle', $c{dgrey}, 0.5, 0.5, 0.07]],                                                        # CD-ROM
    [['rect', $c{dgreen}, 0.10, 0.26, 0.90, 0.74, 0.04], ['rect', $c{green}, 0.15, 0.31, 0.85, 0.69],
     (map { ['rect', $c{yellow}, 0.16 + 0.18 * $_, 0.74, 0.26 + 0.18 * $_, 0.90] } 0 .. 3)],       # RAM disk
    [computer($c{blue})],
    [page($c{white}, $c{dgrey}), ['rect', $c{blue}, 0.32, 0.46, 0.70, 0.52], ['rect', $c{blue}, 0.32, 0.60, 0.70, 0.66]],
);
my @tree = map { my $k = $_; ([@$k], [tint('white', @$k)], [tint('grey', @$k)]) } @kinds;

# State pictures: nothing, then the three access marks, then each with a yellow and a cyan key.
my @marks = ([place(0.30, 0.30, 0.70, check_mark($c{green}, $c{dgreen}))],
             [place(0.24, 0.38, 0.76, glasses($c{dblue}))], [place(0.34, 0.34, 0.66, no_entry())]);
my @states = ([]);
push @states, @marks;
for my $keycol ([$c{yellow}, $c{dyellow}], [$c{cyan}, $c{dcyan}]) {
    push @states, map { [place(0.0, 0.0, 0.62, key(@$keycol)), @$_] } @marks;
}

# The filters' access pictures (0 default, 1 full, 2 read-only, 3 none) and spares up to ten.
my @access = ([funnel($c{lgrey}, $c{grey})], [place(0, 0, 1, funnel($c{cyan}, $c{dcyan})), @{ $marks[0] }],
              [funnel($c{cyan}, $c{dcyan}), @{ $marks[1] }], [funnel($c{cyan}, $c{dcyan}), @{ $marks[2] }]);
push @access, [funnel($c{cyan}, $c{dcyan})] while @access < 10;

# The permission check lists' states (bitmap 219), in the order the lists use them: 1 red cross
# (restricted), 2 grey cross (inherited restricted), 3 grey checkered square (inherited, not set),
# 4 grey check (inherited permitted), 5 green check (permitted).
sub cross {
    my ($col, $dark) = @_;
    return (['line', $dark, 0.22, 0.2, 0.2, 0.8, 0.8], ['line', $dark, 0.22, 0.8, 0.2, 0.2, 0.8],
            ['line', $col, 0.14, 0.2, 0.2, 0.8, 0.8], ['line', $col, 0.14, 0.8, 0.2, 0.2, 0.8]);
}
my @checkered = (['rect', $c{dgrey}, 0.12, 0.12, 0.88, 0.88]);
for my $i (0 .. 2) {
    for my $j (0 .. 2) {
        push @checkered, ['rect', ($i + $j) % 2 ? $c{lgrey} : $c{grey}, 0.16 + 0.24 * $i, 0.16 + 0.24 * $j,
                          0.40 + 0.24 * $i, 0.40 + 0.24 * $j];
    }
}
my @perm = ([cross($c{red}, $c{dred})], [cross($c{grey}, $c{dgrey})], \@checkered,
            [check_mark($c{grey}, $c{dgrey})], [check_mark($c{green}, $c{dgreen})]);

my $magenta = [0xFF, 0x00, 0xFF];
my $blue_key = [0x00, 0x00, 0xFF];
for my $scale (1, 2) {
    my $suffix = $scale == 1 ? '' : '_2x';
    my $s = 16 * $scale;
    write_file("tree_images$suffix.bmp", strip_bitmap($s, $magenta, @tree));
    write_file("tree_states$suffix.bmp", strip_bitmap($s, $blue_key, @states));
    write_file("filter_access$suffix.bmp", strip_bitmap($s, $blue_key, @access));
    write_file("permission_states$suffix.bmp", strip_bitmap($s, $magenta, @perm));
    write_file("viewbar$suffix.bmp", strip_bitmap(32 * $scale, $magenta, $icons{241}, $icons{242}));
}
write_file("icon_$_.ico", command_icon($icons{$_})) for sort keys %icons;
