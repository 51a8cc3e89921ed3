// badges.cpp — the title (two lines; an empty second line means one line)
// and description (three lines) of every blood badge, by badge number.
// Badges 0..6 do not exist and have empty texts.
#include "frontend/badges.h"

// Holds fixed display text looked up by badge number: this table gives the titles, and badgeDesc
// below gives the descriptions at the same index. Both are positional, so inserting or removing a
// row shifts all later badges, and the two must change together. Numbers 28..104 are eleven story
// levels of seven badges each, in the order completed, harvest, pages, immortality, A, S,
// swiftness. Badge 46 is 28 + 7 x 2 + 4, the A rank of the third level. 105..111 repeat that order
// across the whole story, 112..146 do so for five further levels, and 147..156 are novice badges
// for the first ten story levels.
const char *const badgeTitle[BADGE_COUNT][2] = {
    { "", "" },   // 0
    { "", "" },   // 1
    { "", "" },   // 2
    { "", "" },   // 3
    { "", "" },   // 4
    { "", "" },   // 5
    { "", "" },   // 6
    { "Ten Wounds", "" },   // 7
    { "Twenty Wounds", "" },   // 8
    { "Thirty Wounds", "" },   // 9
    { "Forty Wounds", "" },   // 10
    { "Fifty Wounds", "" },   // 11
    { "Sixty Wounds", "" },   // 12
    { "From Above", "" },   // 13
    { "Two Aloft", "" },   // 14
    { "Four Aloft", "" },   // 15
    { "Needle Rain", "" },   // 16
    { "Turned Blade", "" },   // 17
    { "Caught Mid-Air", "" },   // 18
    { "Chain of Three", "" },   // 19
    { "Chain of Five", "" },   // 20
    { "Bomber Down", "" },   // 21
    { "Gib Juggler", "" },   // 22
    { "Low Sweep", "" },   // 23
    { "Bloodless", "" },   // 24
    { "Onto the Spikes", "" },   // 25
    { "Acolyte", "" },   // 26
    { "Scholar", "" },   // 27
    { "Completed", "The Quiet Grave" },   // 28
    { "Full Harvest", "The Quiet Grave" },   // 29
    { "All Pages", "The Quiet Grave" },   // 30
    { "Immortality", "The Quiet Grave" },   // 31
    { "A Rank", "The Quiet Grave" },   // 32
    { "S Rank", "The Quiet Grave" },   // 33
    { "Swiftness", "The Quiet Grave" },   // 34
    { "Completed", "Ashen Lanes" },   // 35
    { "Full Harvest", "Ashen Lanes" },   // 36
    { "All Pages", "Ashen Lanes" },   // 37
    { "Immortality", "Ashen Lanes" },   // 38
    { "A Rank", "Ashen Lanes" },   // 39
    { "S Rank", "Ashen Lanes" },   // 40
    { "Swiftness", "Ashen Lanes" },   // 41
    { "Completed", "The Drowned Bell" },   // 42
    { "Full Harvest", "The Drowned Bell" },   // 43
    { "All Pages", "The Drowned Bell" },   // 44
    { "Immortality", "The Drowned Bell" },   // 45
    { "A Rank", "The Drowned Bell" },   // 46
    { "S Rank", "The Drowned Bell" },   // 47
    { "Swiftness", "The Drowned Bell" },   // 48
    { "Completed", "Moth Orchard" },   // 49
    { "Full Harvest", "Moth Orchard" },   // 50
    { "All Pages", "Moth Orchard" },   // 51
    { "Immortality", "Moth Orchard" },   // 52
    { "A Rank", "Moth Orchard" },   // 53
    { "S Rank", "Moth Orchard" },   // 54
    { "Swiftness", "Moth Orchard" },   // 55
    { "Completed", "Hollow Choir" },   // 56
    { "Full Harvest", "Hollow Choir" },   // 57
    { "All Pages", "Hollow Choir" },   // 58
    { "Immortality", "Hollow Choir" },   // 59
    { "A Rank", "Hollow Choir" },   // 60
    { "S Rank", "Hollow Choir" },   // 61
    { "Swiftness", "Hollow Choir" },   // 62
    { "Completed", "The Ink Mill" },   // 63
    { "Full Harvest", "The Ink Mill" },   // 64
    { "All Pages", "The Ink Mill" },   // 65
    { "Immortality", "The Ink Mill" },   // 66
    { "A Rank", "The Ink Mill" },   // 67
    { "S Rank", "The Ink Mill" },   // 68
    { "Swiftness", "The Ink Mill" },   // 69
    { "Completed", "Saints of Rust" },   // 70
    { "Full Harvest", "Saints of Rust" },   // 71
    { "All Pages", "Saints of Rust" },   // 72
    { "Immortality", "Saints of Rust" },   // 73
    { "A Rank", "Saints of Rust" },   // 74
    { "S Rank", "Saints of Rust" },   // 75
    { "Swiftness", "Saints of Rust" },   // 76
    { "Completed", "Lantern Moor" },   // 77
    { "Full Harvest", "Lantern Moor" },   // 78
    { "All Pages", "Lantern Moor" },   // 79
    { "Immortality", "Lantern Moor" },   // 80
    { "A Rank", "Lantern Moor" },   // 81
    { "S Rank", "Lantern Moor" },   // 82
    { "Swiftness", "Lantern Moor" },   // 83
    { "Completed", "The Bone Loom" },   // 84
    { "Full Harvest", "The Bone Loom" },   // 85
    { "All Pages", "The Bone Loom" },   // 86
    { "Immortality", "The Bone Loom" },   // 87
    { "A Rank", "The Bone Loom" },   // 88
    { "S Rank", "The Bone Loom" },   // 89
    { "Swiftness", "The Bone Loom" },   // 90
    { "Completed", "Widow's Stair" },   // 91
    { "Full Harvest", "Widow's Stair" },   // 92
    { "All Pages", "Widow's Stair" },   // 93
    { "Immortality", "Widow's Stair" },   // 94
    { "A Rank", "Widow's Stair" },   // 95
    { "S Rank", "Widow's Stair" },   // 96
    { "Swiftness", "Widow's Stair" },   // 97
    { "Completed", "The Last Page" },   // 98
    { "Full Harvest", "The Last Page" },   // 99
    { "All Pages", "The Last Page" },   // 100
    { "Immortality", "The Last Page" },   // 101
    { "A Rank", "The Last Page" },   // 102
    { "S Rank", "The Last Page" },   // 103
    { "Swiftness", "The Last Page" },   // 104
    { "Journey's End", "" },   // 105
    { "The Great Harvest", "" },   // 106
    { "The Whole Book", "" },   // 107
    { "Deathless Tale", "" },   // 108
    { "A Tale Well Told", "" },   // 109
    { "A Perfect Tale", "" },   // 110
    { "Swift Tale", "" },   // 111
    { "Completed", "Dream Well" },   // 112
    { "Full Harvest", "Dream Well" },   // 113
    { "All Pages", "Dream Well" },   // 114
    { "Immortality", "Dream Well" },   // 115
    { "A Rank", "Dream Well" },   // 116
    { "S Rank", "Dream Well" },   // 117
    { "Swiftness", "Dream Well" },   // 118
    { "Completed", "Shimmer Vale" },   // 119
    { "Full Harvest", "Shimmer Vale" },   // 120
    { "All Pages", "Shimmer Vale" },   // 121
    { "Immortality", "Shimmer Vale" },   // 122
    { "A Rank", "Shimmer Vale" },   // 123
    { "S Rank", "Shimmer Vale" },   // 124
    { "Swiftness", "Shimmer Vale" },   // 125
    { "Completed", "The Paper Moon" },   // 126
    { "Full Harvest", "The Paper Moon" },   // 127
    { "All Pages", "The Paper Moon" },   // 128
    { "Immortality", "The Paper Moon" },   // 129
    { "A Rank", "The Paper Moon" },   // 130
    { "S Rank", "The Paper Moon" },   // 131
    { "Swiftness", "The Paper Moon" },   // 132
    { "Completed", "Candy Crypt" },   // 133
    { "Full Harvest", "Candy Crypt" },   // 134
    { "All Pages", "Candy Crypt" },   // 135
    { "Immortality", "Candy Crypt" },   // 136
    { "A Rank", "Candy Crypt" },   // 137
    { "S Rank", "Candy Crypt" },   // 138
    { "Swiftness", "Candy Crypt" },   // 139
    { "Completed", "Bloodflake Peak" },   // 140
    { "Full Harvest", "Bloodflake Peak" },   // 141
    { "All Pages", "Bloodflake Peak" },   // 142
    { "Immortality", "Bloodflake Peak" },   // 143
    { "A Rank", "Bloodflake Peak" },   // 144
    { "S Rank", "Bloodflake Peak" },   // 145
    { "Swiftness", "Bloodflake Peak" },   // 146
    { "Novice", "The Quiet Grave" },   // 147
    { "Novice", "Ashen Lanes" },   // 148
    { "Novice", "The Drowned Bell" },   // 149
    { "Novice", "Moth Orchard" },   // 150
    { "Novice", "Hollow Choir" },   // 151
    { "Novice", "The Ink Mill" },   // 152
    { "Novice", "Saints of Rust" },   // 153
    { "Novice", "Lantern Moor" },   // 154
    { "Novice", "The Bone Loom" },   // 155
    { "Novice", "Widow's Stair" },   // 156
};

// Descriptions are broken into lines by hand, the longest being 24 characters, and each string is
// one line with no newline in it. From badge 7 on the first two lines are filled, so only the
// third may be empty. Level names are written out here as well as in badgeTitle, on a line that
// varies with the goal: renaming one of the first ten story levels touches eight rows in each
// table, seven plus its novice row. The blank rows 0..6 keep the index equal to the badge number.
// A BADGE_COUNT larger than the rows given would leave null pointers at the end, not empty
// strings.
const char *const badgeDesc[BADGE_COUNT][3] = {
    { "", "", "" },   // 0
    { "", "", "" },   // 1
    { "", "", "" },   // 2
    { "", "", "" },   // 3
    { "", "", "" },   // 4
    { "", "", "" },   // 5
    { "", "", "" },   // 6
    { "Reach a combo of 10.", "The blade remembers", "every cut." },   // 7
    { "Reach a combo of 20.", "Blood calls to blood.", "" },   // 8
    { "Reach a combo of 30.", "The night grows", "crowded with red." },   // 9
    { "Reach a combo of 40.", "Few dreamers get", "this far." },   // 10
    { "Reach a combo of 50.", "The ink runs thick.", "" },   // 11
    { "Reach a combo of 60.", "A red ribbon with", "no end in sight." },   // 12
    { "Kill a foe by landing", "on it from a fall.", "" },   // 13
    { "Keep two shamblers", "in the air at once.", "" },   // 14
    { "Keep four shamblers", "in the air at once.", "They do not fly well." },   // 15
    { "Drop four stabbies", "to their end.", "" },   // 16
    { "Turn a stabby's thrust", "back upon it.", "" },   // 17
    { "Kill a stabby while", "it is in the air.", "" },   // 18
    { "Set off three bombs", "in one chain.", "" },   // 19
    { "Set off five bombs", "in one chain.", "The ground will ring." },   // 20
    { "Kill a bomber while", "it is in the air.", "" },   // 21
    { "Keep a torn piece", "aloft with your blade.", "" },   // 22
    { "Stun a foe with", "a slide.", "" },   // 23
    { "Finish a level without", "shedding a drop", "of your own blood." },   // 24
    { "Dash a foe onto", "waiting spikes.", "" },   // 25
    { "Finish every one of", "the basic lessons.", "" },   // 26
    { "Finish every one of", "the later lessons.", "" },   // 27
    { "Finish", "The Quiet Grave.", "" },   // 28
    { "Kill every foe in", "The Quiet Grave.", "Leave none to dream." },   // 29
    { "Find every page in", "The Quiet Grave.", "" },   // 30
    { "Finish The Quiet Grave", "without dying once.", "" },   // 31
    { "Earn an A rank or", "better in", "The Quiet Grave." },   // 32
    { "Earn an S rank in", "The Quiet Grave.", "" },   // 33
    { "Finish The Quiet Grave", "within its par time.", "" },   // 34
    { "Finish", "Ashen Lanes.", "" },   // 35
    { "Kill every foe in", "Ashen Lanes.", "Leave none to dream." },   // 36
    { "Find every page in", "Ashen Lanes.", "" },   // 37
    { "Finish Ashen Lanes", "without dying once.", "" },   // 38
    { "Earn an A rank or", "better in", "Ashen Lanes." },   // 39
    { "Earn an S rank in", "Ashen Lanes.", "" },   // 40
    { "Finish Ashen Lanes", "within its par time.", "" },   // 41
    { "Finish", "The Drowned Bell.", "" },   // 42
    { "Kill every foe in", "The Drowned Bell.", "Leave none to dream." },   // 43
    { "Find every page in", "The Drowned Bell.", "" },   // 44
    { "Finish The Drowned Bell", "without dying once.", "" },   // 45
    { "Earn an A rank or", "better in", "The Drowned Bell." },   // 46
    { "Earn an S rank in", "The Drowned Bell.", "" },   // 47
    { "Finish The Drowned Bell", "within its par time.", "" },   // 48
    { "Finish", "Moth Orchard.", "" },   // 49
    { "Kill every foe in", "Moth Orchard.", "Leave none to dream." },   // 50
    { "Find every page in", "Moth Orchard.", "" },   // 51
    { "Finish Moth Orchard", "without dying once.", "" },   // 52
    { "Earn an A rank or", "better in", "Moth Orchard." },   // 53
    { "Earn an S rank in", "Moth Orchard.", "" },   // 54
    { "Finish Moth Orchard", "within its par time.", "" },   // 55
    { "Finish", "Hollow Choir.", "" },   // 56
    { "Kill every foe in", "Hollow Choir.", "Leave none to dream." },   // 57
    { "Find every page in", "Hollow Choir.", "" },   // 58
    { "Finish Hollow Choir", "without dying once.", "" },   // 59
    { "Earn an A rank or", "better in", "Hollow Choir." },   // 60
    { "Earn an S rank in", "Hollow Choir.", "" },   // 61
    { "Finish Hollow Choir", "within its par time.", "" },   // 62
    { "Finish", "The Ink Mill.", "" },   // 63
    { "Kill every foe in", "The Ink Mill.", "Leave none to dream." },   // 64
    { "Find every page in", "The Ink Mill.", "" },   // 65
    { "Finish The Ink Mill", "without dying once.", "" },   // 66
    { "Earn an A rank or", "better in", "The Ink Mill." },   // 67
    { "Earn an S rank in", "The Ink Mill.", "" },   // 68
    { "Finish The Ink Mill", "within its par time.", "" },   // 69
    { "Finish", "Saints of Rust.", "" },   // 70
    { "Kill every foe in", "Saints of Rust.", "Leave none to dream." },   // 71
    { "Find every page in", "Saints of Rust.", "" },   // 72
    { "Finish Saints of Rust", "without dying once.", "" },   // 73
    { "Earn an A rank or", "better in", "Saints of Rust." },   // 74
    { "Earn an S rank in", "Saints of Rust.", "" },   // 75
    { "Finish Saints of Rust", "within its par time.", "" },   // 76
    { "Finish", "Lantern Moor.", "" },   // 77
    { "Kill every foe in", "Lantern Moor.", "Leave none to dream." },   // 78
    { "Find every page in", "Lantern Moor.", "" },   // 79
    { "Finish Lantern Moor", "without dying once.", "" },   // 80
    { "Earn an A rank or", "better in", "Lantern Moor." },   // 81
    { "Earn an S rank in", "Lantern Moor.", "" },   // 82
    { "Finish Lantern Moor", "within its par time.", "" },   // 83
    { "Finish", "The Bone Loom.", "" },   // 84
    { "Kill every foe in", "The Bone Loom.", "Leave none to dream." },   // 85
    { "Find every page in", "The Bone Loom.", "" },   // 86
    { "Finish The Bone Loom", "without dying once.", "" },   // 87
    { "Earn an A rank or", "better in", "The Bone Loom." },   // 88
    { "Earn an S rank in", "The Bone Loom.", "" },   // 89
    { "Finish The Bone Loom", "within its par time.", "" },   // 90
    { "Finish", "Widow's Stair.", "" },   // 91
    { "Kill every foe in", "Widow's Stair.", "Leave none to dream." },   // 92
    { "Find every page in", "Widow's Stair.", "" },   // 93
    { "Finish Widow's Stair", "without dying once.", "" },   // 94
    { "Earn an A rank or", "better in", "Widow's Stair." },   // 95
    { "Earn an S rank in", "Widow's Stair.", "" },   // 96
    { "Finish Widow's Stair", "within its par time.", "" },   // 97
    { "Finish", "The Last Page.", "" },   // 98
    { "Kill every foe in", "The Last Page.", "Leave none to dream." },   // 99
    { "Find every page in", "The Last Page.", "" },   // 100
    { "Finish The Last Page", "without dying once.", "" },   // 101
    { "Earn an A rank or", "better in", "The Last Page." },   // 102
    { "Earn an S rank in", "The Last Page.", "" },   // 103
    { "Finish The Last Page", "within its par time.", "" },   // 104
    { "Finish every story", "level. The book", "closes, for now." },   // 105
    { "Kill every foe on", "every story level.", "" },   // 106
    { "Find every page on", "every story level.", "" },   // 107
    { "Finish every story", "level without dying.", "" },   // 108
    { "Earn an A rank or better", "on every story level.", "" },   // 109
    { "Earn an S rank on", "every story level.", "" },   // 110
    { "Beat the par time on", "every story level.", "" },   // 111
    { "Finish", "Dream Well.", "" },   // 112
    { "Kill every foe in", "Dream Well.", "Leave none to dream." },   // 113
    { "Find every page in", "Dream Well.", "" },   // 114
    { "Finish Dream Well", "without dying once.", "" },   // 115
    { "Earn an A rank or", "better in", "Dream Well." },   // 116
    { "Earn an S rank in", "Dream Well.", "" },   // 117
    { "Finish Dream Well", "within its par time.", "" },   // 118
    { "Finish", "Shimmer Vale.", "" },   // 119
    { "Kill every foe in", "Shimmer Vale.", "Leave none to dream." },   // 120
    { "Find every page in", "Shimmer Vale.", "" },   // 121
    { "Finish Shimmer Vale", "without dying once.", "" },   // 122
    { "Earn an A rank or", "better in", "Shimmer Vale." },   // 123
    { "Earn an S rank in", "Shimmer Vale.", "" },   // 124
    { "Finish Shimmer Vale", "within its par time.", "" },   // 125
    { "Finish", "The Paper Moon.", "" },   // 126
    { "Kill every foe in", "The Paper Moon.", "Leave none to dream." },   // 127
    { "Find every page in", "The Paper Moon.", "" },   // 128
    { "Finish The Paper Moon", "without dying once.", "" },   // 129
    { "Earn an A rank or", "better in", "The Paper Moon." },   // 130
    { "Earn an S rank in", "The Paper Moon.", "" },   // 131
    { "Finish The Paper Moon", "within its par time.", "" },   // 132
    { "Finish", "Candy Crypt.", "" },   // 133
    { "Kill every foe in", "Candy Crypt.", "Leave none to dream." },   // 134
    { "Find every page in", "Candy Crypt.", "" },   // 135
    { "Finish Candy Crypt", "without dying once.", "" },   // 136
    { "Earn an A rank or", "better in", "Candy Crypt." },   // 137
    { "Earn an S rank in", "Candy Crypt.", "" },   // 138
    { "Finish Candy Crypt", "within its par time.", "" },   // 139
    { "Finish", "Bloodflake Peak.", "" },   // 140
    { "Kill every foe in", "Bloodflake Peak.", "Leave none to dream." },   // 141
    { "Find every page in", "Bloodflake Peak.", "" },   // 142
    { "Finish Bloodflake Peak", "without dying once.", "" },   // 143
    { "Earn an A rank or", "better in", "Bloodflake Peak." },   // 144
    { "Earn an S rank in", "Bloodflake Peak.", "" },   // 145
    { "Finish Bloodflake Peak", "within its par time.", "" },   // 146
    { "Finish The Quiet Grave", "in the novice telling.", "" },   // 147
    { "Finish Ashen Lanes", "in the novice telling.", "" },   // 148
    { "Finish The Drowned Bell", "in the novice telling.", "" },   // 149
    { "Finish Moth Orchard", "in the novice telling.", "" },   // 150
    { "Finish Hollow Choir", "in the novice telling.", "" },   // 151
    { "Finish The Ink Mill", "in the novice telling.", "" },   // 152
    { "Finish Saints of Rust", "in the novice telling.", "" },   // 153
    { "Finish Lantern Moor", "in the novice telling.", "" },   // 154
    { "Finish The Bone Loom", "in the novice telling.", "" },   // 155
    { "Finish Widow's Stair", "in the novice telling.", "" },   // 156
};
