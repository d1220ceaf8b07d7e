# The .ico writer shared by the artwork generators (gen_icon.pl, gen_art.pl).
#
# An image is given as rows, top-down, of [red, green, blue, alpha 0..255] pixels. Each image is
# stored as a BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, then the AND
# mask rows bottom-up, each padded to a 32-bit boundary; a set mask bit marks a clear pixel.
package IconWriter;

use strict;
use warnings;
use Exporter 'import';

our @EXPORT_OK = qw(icon_image icon_file write_file_atomic supersample);

sub icon_image {
    my ($size, $rows) = @_;
    my ($xor, $and) = ('', '');
    my $mask_stride = int(($size + 31) / 32) * 4;
    for my $row (reverse @$rows) {
        my @bits = (0) x ($mask_stride * 8);
        for my $px (0 .. $size - 1) {
            my ($r, $g, $b, $a) = @{ $row->[$px] };
            $xor .= pack('C4', $b, $g, $r, $a);
            $bits[$px] = 1 if $a == 0;
        }
        $and .= pack('B*', join('', @bits));
    }
    return pack('V l< l< v v V V l< l< V V', 40, $size, 2 * $size, 1, 32, 0, length($xor) + length($and),
                0, 0, 0, 0) . $xor . $and;
}

# The whole file: the directory, then the images; `images` holds [size, rows] pairs.
sub icon_file {
    my (@images) = @_;
    my @data = map { icon_image(@$_) } @images;
    my $offset = 6 + 16 * @images;
    my $head = pack('v v v', 0, 1, scalar @images);
    for my $i (0 .. $#images) {
        my $s = $images[$i][0];
        # Sizes of 256 and above are written as 0, as the format wants.
        my $d = $s >= 256 ? 0 : $s;
        $head .= pack('C C C C v v V V', $d, $d, 0, 0, 1, 32, length $data[$i], $offset);
        $offset += length $data[$i];
    }
    return $head . join('', @data);
}

# Draws a picture of `size` x `size` pixels, each the mean of `super` x `super` samples:
# `sample`->(x, y) gives the [r, g, b] colour at a point of the unit square, or undef where nothing
# is drawn. Returns rows, top-down, of [r, g, b, samples drawn, samples taken] pixels.
sub supersample {
    my ($size, $super, $sample) = @_;
    my @rows;
    for my $py (0 .. $size - 1) {
        my @row;
        for my $px (0 .. $size - 1) {
            my ($r, $g, $b, $n) = (0, 0, 0, 0);
            for my $sy (0 .. $super - 1) {
                for my $sx (0 .. $super - 1) {
                    my $x = ($px + ($sx + 0.5) / $super) / $size;
                    my $y = ($py + ($sy + 0.5) / $super) / $size;
                    my $c = $sample->($x, $y) or next;
                    $r += $c->[0]; $g += $c->[1]; $b += $c->[2]; $n++;
                }
            }
            push @row, $n ? [int($r / $n + 0.5), int($g / $n + 0.5), int($b / $n + 0.5), $n, $super * $super]
                          : [0, 0, 0, 0, $super * $super];
        }
        push @rows, \@row;
    }
    return \@rows;
}

# Writes through a temporary file, so that a failed run leaves no half-written picture.
sub write_file_atomic {
    my ($path, $bytes) = @_;
    open(my $fh, '>:raw', "$path.tmp") or die "$path: $!\n";
    print $fh $bytes;
    close $fh or die "$path: $!\n";
    rename "$path.tmp", $path or die "$path: $!\n";
}

1;
