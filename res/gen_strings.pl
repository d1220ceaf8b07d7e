#!/usr/bin/perl
# Generates the string table from res/strings.txt:
#   string_table.inc  rows {id, u"text", length} for the compiled-in table (sorted by id)
#   strings.rc        the STRINGTABLE for the resource script
# Source format: "ID<TAB>TEXT" per line; '#' starts a comment line. TEXT is UTF-8 with the
# escapes \\ \" \n \r \t and \uXXXX (one UTF-16 unit).
use strict;
use warnings;
use Encode qw(decode encode);

my ($src, $outdir) = @ARGV;
die "usage: gen_strings.pl strings.txt OUTDIR\n" unless defined $outdir;
open(my $in, '<:raw', $src) or die "$src: $!\n";
my %seen;
my @rows;
my $line_no = 0;
while (my $line = <$in>) {
    $line_no++;
    $line =~ s/\r?\n\z//;
    next if $line =~ /^\s*(#|$)/;
    my ($id, $text) = $line =~ /^(\d+)\t(.*)\z/s
        or die "$src:$line_no: expected ID<TAB>TEXT\n";
    die "$src:$line_no: id $id out of range\n" if $id > 65535;
    die "$src:$line_no: id $id appears twice (line $seen{$id})\n" if $seen{$id};
    $seen{$id} = $line_no;
    my $chars = decode('UTF-8', $text, Encode::FB_CROAK);
    # Unescape into a list of UTF-16 code units.
    my @units;
    my $i = 0;
    while ($i < length $chars) {
        my $c = substr($chars, $i, 1);
        if ($c eq '\\') {
            my $n = substr($chars, $i + 1, 1);
            if    ($n eq 'n')  { push @units, 10; $i += 2; }
            elsif ($n eq 'r')  { push @units, 13; $i += 2; }
            elsif ($n eq 't')  { push @units, 9;  $i += 2; }
            elsif ($n eq '\\') { push @units, 92; $i += 2; }
            elsif ($n eq '"')  { push @units, 34; $i += 2; }
            elsif ($n eq 'u' && substr($chars, $i + 2, 4) =~ /^[0-9A-Fa-f]{4}\z/) {
                push @units, hex(substr($chars, $i + 2, 4)); $i += 6;
            }
            else { die "$src:$line_no: unknown escape \\$n\n"; }
        } else {
            my $cp = ord $c;
            if ($cp >= 0x10000) {
                $cp -= 0x10000;
                push @units, 0xD800 + ($cp >> 10), 0xDC00 + ($cp & 0x3FF);
            } else {
                push @units, $cp;
            }
            $i++;
        }
    }
    push @rows, [$id, \@units];
}
close $in;
@rows = sort { $a->[0] <=> $b->[0] } @rows;

open(my $inc, '>', "$outdir/string_table.inc.tmp") or die "$outdir: $!\n";
open(my $rc, '>:raw', "$outdir/strings.rc.tmp") or die "$outdir: $!\n";
print $inc "// Generated from res/strings.txt; do not edit.\n";
print $rc "// Generated from res/strings.txt; do not edit.\nSTRINGTABLE\nBEGIN\n";
for my $row (@rows) {
    my ($id, $units) = @$row;
    my ($c, $r) = ('', '');
    for my $u (@$units) {
        if    ($u == 92) { $c .= '\\\\'; $r .= '\\\\'; }
        elsif ($u == 34) { $c .= '\\"';  $r .= '""'; }
        elsif ($u == 10) { $c .= '\\n';  $r .= '\\n'; }
        elsif ($u == 13) { $c .= '\\r';  $r .= '\\r'; }
        elsif ($u == 9)  { $c .= '\\t';  $r .= '\\t'; }
        elsif ($u >= 0x20 && $u < 0x7F) { $c .= chr $u; $r .= chr $u; }
        else {
            $c .= sprintf('\\u%04X', $u);
            $r .= sprintf('\\x%04X', $u);
        }
    }
    printf $inc "{%du, u\"%s\", %du},\n", $id, $c, scalar @$units;
    printf $rc "    %d, L\"%s\"\n", $id, $r;
}
print $rc "END\n";
close $inc;
close $rc;
# Replace only when the content changed, so that an unchanged table does not rebuild everything.
for my $name ('string_table.inc', 'strings.rc') {
    my $new = "$outdir/$name.tmp";
    my $old = "$outdir/$name";
    if (-e $old && system('cmp', '-s', $new, $old) == 0) { unlink $new; }
    else { rename $new, $old or die "$old: $!\n"; }
}
